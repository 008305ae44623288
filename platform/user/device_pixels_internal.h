// SPDX-License-Identifier: Apache-2.0
// Device pixels and Qt's logical ones. Sizes the program deals in (the screen, windows, pages
// shown) are device pixels; widgets are placed and repainted in logical ones. Internal to
// platform/.
#pragma once

#include <QRect>
#include <QtMath>

namespace platform {

// The device pixels a logical rectangle covers, each one it touches at all.
inline QRect DeviceRect(const QRect& logical, qreal ratio) {
    return QRect(QPoint(qFloor(logical.left() * ratio), qFloor(logical.top() * ratio)),
                 QPoint(qCeil((logical.right() + 1) * ratio) - 1,
                        qCeil((logical.bottom() + 1) * ratio) - 1));
}

// The smallest logical rectangle that covers a device one: a repaint of it reaches every
// device pixel asked for, and a window placed by it covers them.
inline QRect LogicalRect(const QRect& device, qreal ratio) {
    return QRect(
        QPoint(qFloor(device.left() / ratio), qFloor(device.top() / ratio)),
        QPoint(qCeil((device.right() + 1) / ratio) - 1, qCeil((device.bottom() + 1) / ratio) - 1));
}

}  // namespace platform
