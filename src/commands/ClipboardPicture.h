#pragma once

#include "pictures/PictureDecoder.h"

#include <QMimeData>

#include <filesystem>
#include <functional>
#include <memory>

// The picture Copy hands to the clipboard, prepared on a worker so that the window never waits
// for it: the file's own pixels, at most the budget's worth, turned as the view shows them.
// Its formats are made when a program asks for them (one that asks before the picture is ready
// waits for it then); when another program takes the clipboard the picture goes with this
// object, and a preparation still under way stops.
class ClipboardPicture : public QMimeData {
public:
    // Turns the decoded pixels as the view shows them, given the file's own orientation; called
    // on the worker, so it must only compute from its arguments.
    using Turn = std::function<QImage(const QImage& pixels, int orientation)>;

    ClipboardPicture(const std::filesystem::path& file, const DecodeRules& rules, Turn turn);
    ~ClipboardPicture() override;

    // The picture is prepared (or could not be): asking for it no longer waits.
    bool ready() const;

protected:
    QStringList formats() const override;
    bool hasFormat(const QString& mimeType) const override;
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
};
