#pragma once
#include <QIcon>

// The application's icon, from the sizes drawn into resources/ (empty when they are missing).
QIcon applicationIcon();
