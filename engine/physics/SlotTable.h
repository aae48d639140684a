// Generation-checked table behind the physics handles: a stale handle never reaches a reused slot.
// Used inside the physics world only.
#pragma once

#include "engine/physics/PhysicsTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Engine {

template <class Tag, class T> class SlotTable {
public:
    using Handle = PhysicsHandle<Tag>;

    // Stores `value` and returns its handle. Freed slots are reused last-freed first, which keeps
    // handle assignment a pure function of the call sequence.
    Handle Insert(std::unique_ptr<T> value) {
        uint32_t slot;
        if (!freeSlots.empty()) {
            slot = freeSlots.back();
            freeSlots.pop_back();
        } else {
            slot = uint32_t(entries.size());
            entries.push_back({});
        }
        Entry& e = entries[slot];
        e.generation = NextGeneration(e.generation);
        e.value = std::move(value);
        return {slot, e.generation};
    }

    // Null for null, stale or foreign handles.
    T* Get(Handle h) const {
        if (h.IsNull() || h.slot >= entries.size()) return nullptr;
        const Entry& e = entries[h.slot];
        return e.generation == h.generation ? e.value.get() : nullptr;
    }

    // Takes the value out; the handle is dead afterwards.
    std::unique_ptr<T> Remove(Handle h) {
        if (!Get(h)) return nullptr;
        Entry& e = entries[h.slot];
        freeSlots.push_back(h.slot);
        // Bump now so the old handle fails even before the slot is reused.
        e.generation = NextGeneration(e.generation);
        return std::move(e.value);
    }

    // Calls f(T&) for every live value in slot order.
    template <class F> void ForEach(F&& f) const {
        for (const Entry& e : entries)
            if (e.value) f(*e.value);
    }

    size_t Size() const { return entries.size() - freeSlots.size(); }

private:
    struct Entry {
        uint32_t generation = 0;
        std::unique_ptr<T> value;
    };
    static uint32_t NextGeneration(uint32_t g) { return g == UINT32_MAX ? 1 : g + 1; }

    std::vector<Entry> entries;
    std::vector<uint32_t> freeSlots;
};

} // namespace Engine
