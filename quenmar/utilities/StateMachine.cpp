/*
 * Drives the hooks of a stack of states. A state leaves the stack before its onExit runs and joins
 * it before its onEnter, so CurrentState called from either hook already gives the new top.
 * Entries whose state was destroyed still take up a place but get no hooks.
 */
#include "quenmar/utilities/StateMachine.h"

namespace Quenmar {

// The stack must not be empty. Null means that the top state was already destroyed.
IState* StateMachine::Pop() {
    IState* top = stateStack.back().Get();
    stateStack.pop_back();
    return top;
}

void StateMachine::PushAndEnter(IState* state) {
    stateStack.emplace_back(state);
    if (state) state->onEnter();
}

void StateMachine::PushState(IState* state, bool suspendCurrState) {
    if (suspendCurrState)
        if (IState* top = CurrentState()) top->onSuspend();
    PushAndEnter(state);
}

void StateMachine::PopState() {
    if (stateStack.empty()) return;
    if (IState* top = Pop()) top->onExit();
    if (IState* below = CurrentState()) below->onResume();
}

void StateMachine::SwitchState(IState* state, bool /*useLoading*/) {
    while (!stateStack.empty())
        if (IState* top = Pop()) {
            top->onSuspend();
            top->onExit();
        }
    PushAndEnter(state);
}

void StateMachine::ReplaceState(IState* state) {
    if (!stateStack.empty())
        if (IState* top = Pop()) {
            top->onSuspend();
            top->onExit();
        }
    PushAndEnter(state);
}

void StateMachine::RefreshWithState(IState* state) {
    while (!stateStack.empty())
        if (IState* top = Pop()) top->onExit();
    PushAndEnter(state);
}

} // namespace Quenmar
