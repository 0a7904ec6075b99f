#pragma once
#include <QImage>
#include <QSize>

// The picture handed to the clipboard: the file's own pixels, turned as the view draws them.

// The largest size of the same shape as `full` whose 32-bit pixels fit in `budgetBytes`
// (`full` itself when it fits; 0 or less means no budget).
QSize sizeWithinBudget(QSize full, qint64 budgetBytes);

// `pixels` mirrored left to right when `mirrored`, then turned clockwise by `theta` radians.
// Quarter turns move every pixel exactly; other angles are resampled on a transparent ground.
QImage uprightImage(const QImage& pixels, bool mirrored, double theta);
