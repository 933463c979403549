#include "Engine.h"

#include "Board.h"
#include "Feedback.h"

#include <utility>

Engine::Engine(Board& board, SetupElements& ui, Feedback& feedback, QString dir1Path)
    : board(board), ui(ui), feedback(feedback), dir1Path(std::move(dir1Path)) {}

void Engine::KeypadDigit(int digit) {
    state.Digit = static_cast<qint16>(digit);
    HandleDigit();
}

void Engine::PlayCue(const QString& fileName) {
    state.SoundPath = CuePath(dir1Path, fileName);
    feedback.PlayCue(state.SoundPath);
}

void Engine::Pause() {
    feedback.Pause(state.PauseDays);
}

void Engine::Refresh() {
    board.Refresh();
}
