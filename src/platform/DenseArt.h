#pragma once
#include "pictures/Picture.h"
#include "platform/files/FolderItem.h"

#include <QString>

// Built-in artwork for the screen it is shown on. On a screen with more than one device pixel
// to a logical one, "<name>@2x.png" beside "<name>.<ext>" is taken when it exists: twice the
// pixels, held at ratio 2, so Width() and Height() stay the logical size. Otherwise, or when
// it is missing, the file itself. nullptr when neither can be read.
PicturePtr openDenseArt(const FolderItemPtr& folder, const QString& fileName, qreal ratio);

// The name of the twice-as-dense file that stands for `fileName` ("Help16.jpg" -> "Help16@2x.png").
QString denseArtName(const QString& fileName);
