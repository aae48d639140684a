// The Morse decoder for the secret debug code: dots ('0') and dashes ('1') become letters after a pause of
// half a second, letters become a word, and a word that matches the configured code starts debug mode.
// The configuration carries the code as the lower-case SHA-256 hex of the word, never the word itself,
// so the decoder compares digests; an empty configured code matches nothing.
#pragma once

#include "engine/core/Component.h"

#include <map>
#include <string>

namespace Quenmar {

class CheatManager : public Engine::Component {
public:
    static constexpr float CHEAT_LETTER_TIME = 0.5f;
    static constexpr float CHEAT_RESET_TIME = 3.0f;
    static constexpr size_t MAX_SIGNAL_LENGTH = 5;
    // Longer words keep only their last letters: the code may follow mistyped letters.
    static constexpr size_t MAX_WORD_LENGTH = 16;

    static CheatManager* Instance() { return instance; }
    // International Morse code for a-z and 0-9, "0" a dot and "1" a dash ("01" is a, "11111" is 0).
    static const std::map<std::string, char>& MorseCodeMap();
    // True when some ending of `word` has the digest `codeDigest`.
    static bool MatchesDebugCode(const std::string& word, const std::string& codeDigest);

    // Appends one signal ('0' dot or '1' dash); more than five in a row clear the letter and the word.
    void AddCheatSignal(char ch);
    // The decoder's clock: `dt` seconds of unscaled time passed.
    void Advance(float dt);
    const std::string& GetCurrentSignal() const { return currentCheatSignal; }
    const std::string& GetCurrentWord() const { return currentCheatWord; }

    void OnCreate() override { instance = this; }
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }
    void Update() override;

private:
    void EndLetter();

    static inline CheatManager* instance = nullptr;
    float cheatSignalTimer = 0;
    std::string currentCheatSignal;
    std::string currentCheatWord;
};

} // namespace Quenmar
