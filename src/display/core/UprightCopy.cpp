#include "display/core/UprightCopy.h"

#include "display/core/DisplayGeometry.h"

#include <QTransform>

#include <cmath>

QSize sizeWithinBudget(QSize full, qint64 budgetBytes) {
    const qint64 bytes = qint64(full.width()) * full.height() * 4;
    if (budgetBytes <= 0 || bytes <= budgetBytes || full.isEmpty()) return full;
    const double k = std::sqrt(double(budgetBytes) / double(bytes));
    return QSize(std::max(1, int(full.width() * k)), std::max(1, int(full.height() * k)));
}

QImage uprightImage(const QImage& pixels, bool mirrored, double theta) {
    // The viewer's angles carry its rounded pi: a turn within a millionth of a quarter is one.
    const double quarters = theta / (kPi / 2);
    const double nearest = std::round(quarters);
    const bool quarter = std::fabs(quarters - nearest) < 1e-6;
    QTransform turn;
    if (quarter)
        turn.rotate(90.0 * (int(nearest) % 4));
    else
        turn.rotateRadians(theta);
    if (mirrored) turn.scale(-1, 1);
    if (turn.isIdentity()) return pixels;
    if (quarter) return pixels.transformed(turn); // every pixel lands on a pixel
    return pixels.convertToFormat(QImage::Format_ARGB32_Premultiplied)
        .transformed(turn, Qt::SmoothTransformation);
}
