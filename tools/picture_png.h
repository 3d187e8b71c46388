// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A picture as PNG bytes, compressed on several threads: the rows are cut
// into bands, each deflated on its own and flushed to a byte boundary, and
// the bands joined into the one zlib stream of one IDAT chunk. A decoder
// reads the same pixels as from any other PNG writer; only the bytes differ.

#include <QByteArray>
#include <QImage>

// 8-bit RGB, every row with the "Sub" filter. `threads` bands at most (at
// least one); false when memory or the compressor failed.
bool EncodePng(const QImage& image, QByteArray& png, int threads);
