// Keys that come faster than pictures can be decoded: a held arrow key, a quick run of presses.
// Presses that waited while a step was served are counted and walked in one go, each file
// checked by its header only; the picture where the walk stops is drawn as soon as it is
// decoded, and never one the walk has already moved past.
#include "app/MainWindow.h"

#include "commands/core/InputQueue.h"
#include "folder/FolderRefPopupMenu.h"
#include "folder/core/Globals.h"
#include "pictures/PictureLoader.h"
#include "platform/widgets/BevelButton.h"
#include "platform/widgets/Canvas.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <algorithm>

namespace {

// Step keys closer together than this are a held key or a run of presses: the picture no
// longer holds up the keys behind it.
constexpr int kQuickStepGapMs = 250;

// A picture this large takes seconds to decode: not even a single step waits for it.
constexpr qint64 kSlowPicturePixels = 50'000'000;

FolderItemPtr resolved(const FolderItemPtr& f) {
    return Globals::ResolveAliases ? Globals::getEntityFolderItem(f) : f;
}

} // namespace

void MainWindow::queueStep(int direction, bool byButton) {
    m_input->addStep(direction, byButton);
    serveInput();
}

void MainWindow::queueKey(const QString& key, bool shift) {
    // A search that lets events in is stopped by a key (Space, Escape) at once, as always.
    if (m_servingInput && LongWork > 0) {
        Event_KeyDown(key, shift);
        return;
    }
    m_input->addKey(key, shift);
    serveInput();
}

bool MainWindow::deferWhileServing(std::function<void()> command) {
    if (!m_servingInput) return false;
    m_input->addCommand(std::move(command));
    return true;
}

void MainWindow::serveInput() {
    if (m_servingInput) return; // the loop below takes it in its turn
    m_servingInput = true;
    const auto done = qScopeGuard([this] { m_servingInput = false; });
    while (!m_input->empty()) {
        // Key presses that came while the last picture was drawn join the queue first, so
        // that they are counted together instead of each waiting for a picture of its own.
        // (A click on a step button is served as it comes: a second click stops its search.)
        const QueuedInput& next = m_input->front();
        if (next.kind == QueuedInput::Kind::Steps && !next.byButton)
            QCoreApplication::processEvents();
        if (m_closing) break;
        QueuedInput item = m_input->take();
        switch (item.kind) {
        case QueuedInput::Kind::Steps:
            walkSteps(item.direction, item.count, item.byButton);
            break;
        case QueuedInput::Kind::Key:
            Event_KeyDown(item.key, item.shift);
            break;
        case QueuedInput::Kind::Command:
            item.command();
            break;
        }
    }
    m_input->clear();
}

void MainWindow::walkSteps(int direction, int count, bool byButton) {
    const qint64 gap = m_lastStep.isValid() ? m_lastStep.elapsed() : kQuickStepGapMs;
    const bool quick = count > 1 || gap < kQuickStepGapMs;
    m_lastStep.start();
    if (quick) {
        const int perStep = static_cast<int>(std::min<qint64>(gap, kQuickStepGapMs)) / count;
        m_stepGapMs = m_stepGapMs == 0 ? perStep : (3 * m_stepGapMs + perStep) / 4;
    }
    // A key pauses a running move; a button is a plain step.
    auto step = [&] { byButton ? changeFilePop(direction, true) : manualStep(direction); };
    // Every step in hide mode reads headers only anyway.
    if (BevelHide->Value()) {
        for (int i = 0; i < count; ++i)
            step();
        return;
    }
    m_walkOnly = true;
    {
        const auto walked = qScopeGuard([this] { m_walkOnly = false; });
        for (int i = 0; i < count; ++i)
            step();
    }
    showWalkedPicture(quick);
}

void MainWindow::showWalkedPicture(bool quick) {
    m_awaited = nullptr;
    // Where the walk is: the selected file, also when a search was stopped half-way.
    const FolderItemPtr f = FilePopup->entryAt(FilePopup->ListIndex());
    if (!f) return;
    CurFile = f;
    const FolderItemPtr t = resolved(f);
    const auto slow = [&] {
        const QSize size = pictureLoader().knownSize(t->nativePath());
        return qint64(size.width()) * size.height() > kSlowPicturePixels;
    };
    // A single step draws its picture before the next key is taken, as it always did, unless
    // the picture is one that takes seconds.
    if (t && !Canvas1->isHidden() && !pictureLoader().has(t->nativePath(), decodeRules()) &&
        (quick || slow())) {
        // Not decoded yet: the keys need not wait for it. The title names where the walk is at
        // once, as the file list does; the picture follows when a worker has decoded it.
        m_awaited = f;
        setWindowTitle(Globals::perfectPath(f));
        std::vector<std::filesystem::path> paths;
        // As many files ahead as the keys pass during one decode, and one more. It goes first:
        // the file the walk is on now is passed again before long.
        const int decodeMs = std::max(pictureLoader().typicalDecodeMs(), 1);
        const int lead = std::clamp(decodeMs / std::max(m_stepGapMs, 1) + 2, 2, 30);
        if (const FolderItemPtr ahead = quick ? heldPrediction(lead) : nullptr)
            if (const FolderItemPtr a = resolved(ahead); a && a != t)
                paths.push_back(a->nativePath());
        paths.push_back(t->nativePath());
        pictureLoader().readAhead(paths, decodeRules());
        PictureWaitTimer->setMode(Timer::ModeMultiple);
        return;
    }
    if (display(f)) passUnshownLanding(travelDirection);
}

// A file the walk took by its header that does not decode after all is passed, as a single step
// would have passed it. At the end of the walk the edge it marked belongs to a file that is not
// shown: the step then searches back to the last one that is, as single steps end there.
void MainWindow::passUnshownLanding(int direction) {
    if (CancelSearching) return;
    endEdge = 0;
    changeFilePop(direction, true);
}

void MainWindow::PictureWaitTimer_Action() {
    if (m_servingInput) return; // asked again at the next tick
    if (!m_awaited || m_awaited != CurFile || BevelHide->Value()) {
        m_awaited = nullptr; // the walk has moved on: this picture is never drawn
        PictureWaitTimer->setMode(Timer::ModeOff);
        return;
    }
    const FolderItemPtr t = resolved(m_awaited);
    if (t && !pictureLoader().isReady(t->nativePath())) return;
    PictureWaitTimer->setMode(Timer::ModeOff);
    const FolderItemPtr f = m_awaited;
    m_awaited = nullptr;
    if (display(f)) passUnshownLanding(travelDirection);
}
