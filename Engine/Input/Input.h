#pragma once
// The input layer over window messages: it makes the input records (the
// window layer's InputRecord.h) and keeps the state of held keys.

#include "Core/Basics/Types.h"
#include "Kits/Window/InputRecord.h"

struct WindowMsg;

// One pair of the key table: the virtual key (bit 31 set for an extended
// key) and its engine key code.
struct InputKeyPair {
    uint32_t osKey;
    uint32_t key;
};
constexpr uint32_t INPUT_KEY_TABLE_SIZE = 110;
extern const InputKeyPair InputKeyTable[INPUT_KEY_TABLE_SIZE];
constexpr uint32_t INPUT_VK_EXTENDED = 0x80000000u;

// The engine key code of a key message (wParam, lParam); INPUT_KEY_OTHER for
// a key the table lacks.
uint32_t InputKeyFromMessage(uintptr_t wParam, intptr_t lParam);

// Turns a window message into an input record; 1 when one was made. Key
// records also update the held-key state.
int InputTranslateMsg(const WindowMsg& msg, InputRecord* record);

// Nonzero while the key is held (as seen by the translated key records).
int InputKeyIsDown(uint32_t key);

// Installs the input layer into the window layer below it: every dialog
// window's messages reach its owner as input records, and the dialogs see
// the held keys. The program's start-up does this; a test that drives windows
// without it calls it itself.
void InputInstallWindowHooks();

// The blocks of the input-method records: a head of 32-bit words whose last
// word is the byte count of what follows (for the composition block, the
// text's and the clauses' counts are its last two words). The record owns
// its block until the translation copies and frees it.
constexpr uint32_t INPUT_CANDIDATE_HEAD_WORDS = 8;
constexpr uint32_t INPUT_READING_HEAD_WORDS = 4;
constexpr uint32_t INPUT_COMPOSITION_HEAD_WORDS = 8;
// Composition head words.
enum EInputComposition : uint32_t {
    INPUT_COMPOSITION_START,
    INPUT_COMPOSITION_END,
    INPUT_COMPOSITION_CURSOR,
    INPUT_COMPOSITION_COMPOSING,
    INPUT_COMPOSITION_KOREAN,
    INPUT_COMPOSITION_CLAUSES,
    INPUT_COMPOSITION_TEXT_BYTES,
    INPUT_COMPOSITION_CLAUSE_BYTES,
};
// A block of headWords words followed by dataBytes bytes (zeroed).
uint32_t* InputBlockAlloc(uint32_t headWords, uint32_t dataBytes);
void InputBlockFree(uintptr_t block);

// Hat direction bits.
constexpr uint32_t INPUT_HAT_UP = 1;
constexpr uint32_t INPUT_HAT_RIGHT = 2;
constexpr uint32_t INPUT_HAT_DOWN = 4;
constexpr uint32_t INPUT_HAT_LEFT = 8;

// The directions of a hat angle in hundredths of degrees clockwise from up;
// 0 (centred) for angles past the last sector, such as 65,535.
uint32_t InputHatDirections(uint32_t angle);
