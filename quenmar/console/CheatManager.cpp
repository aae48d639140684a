/*
 * Splits a stream of signals into letters and words by the pauses between them. AddCheatSignal
 * collects signals and restarts the timer, and Update feeds frame time to Advance, which ends the
 * letter or drops the word. One timer measures both pauses, so it returns to zero whenever a new
 * pause begins. EndLetter translates the letter and enables debug mode when the word matches.
 */
#include "quenmar/console/CheatManager.h"

#include "engine/core/Time.h"
#include "engine/data/Digest.h"
#include "quenmar/GameApplication.h"

namespace Quenmar {

const std::map<std::string, char>& CheatManager::MorseCodeMap() {
    static const std::map<std::string, char> map = [] {
        static const char* letters[] = {"01",   "1000", "1010", "100",  "0",   "0010", "110",  "0000", "00",
                                        "0111", "101",  "0100", "11",   "10",  "111",  "0110", "1101", "010",
                                        "000",  "1",    "001",  "0001", "011", "1001", "1011", "1100"};
        static const char* digits[] = {"11111", "01111", "00111", "00011", "00001",
                                       "00000", "10000", "11000", "11100", "11110"};
        std::map<std::string, char> m;
        for (int i = 0; i < 26; ++i)
            m[letters[i]] = static_cast<char>('a' + i);
        for (int i = 0; i < 10; ++i)
            m[digits[i]] = static_cast<char>('0' + i);
        return m;
    }();
    return map;
}

bool CheatManager::MatchesDebugCode(const std::string& word, const std::string& codeDigest) {
    if (codeDigest.empty()) return false;
    // Each ending is hashed in turn, so the word "xxabc" matches the digest of "abc".
    for (size_t start = 0; start < word.size(); ++start)
        if (Engine::Sha256Hex(std::string_view(word).substr(start)) == codeDigest) return true;
    return false;
}

void CheatManager::AddCheatSignal(char ch) {
    currentCheatSignal += ch;
    if (currentCheatSignal.size() > MAX_SIGNAL_LENGTH) {
        currentCheatSignal.clear();
        currentCheatWord.clear();
    }
    cheatSignalTimer = 0;
}

void CheatManager::Update() {
    Advance(Engine::Time::UnscaledDeltaTime());
}

void CheatManager::Advance(float dt) {
    // The word's pause counts only while no letter is open, so a word lapses about 3.5 seconds
    // after the last signal: 0.5 to end the letter, then 3.
    if (!currentCheatSignal.empty()) {
        cheatSignalTimer += dt;
        if (cheatSignalTimer >= CHEAT_LETTER_TIME) EndLetter();
    } else if (!currentCheatWord.empty()) {
        cheatSignalTimer += dt;
        if (cheatSignalTimer >= CHEAT_RESET_TIME) {
            cheatSignalTimer = 0;
            currentCheatWord.clear();
        }
    }
}

void CheatManager::EndLetter() {
    cheatSignalTimer = 0;
    auto found = MorseCodeMap().find(currentCheatSignal);
    currentCheatSignal.clear();
    // A pattern that stands for no letter or digit, such as "0011", drops the whole word.
    if (found == MorseCodeMap().end()) {
        currentCheatWord.clear();
        return;
    }
    currentCheatWord += found->second;
    if (currentCheatWord.size() > MAX_WORD_LENGTH)
        currentCheatWord.erase(0, currentCheatWord.size() - MAX_WORD_LENGTH);
    GameApplication* app = GameApplication::Instance();
    if (app && MatchesDebugCode(currentCheatWord, app->GetDebugCode())) {
        currentCheatWord.clear();
        app->EnableDebugMode();
    }
}

} // namespace Quenmar
