#pragma once

#include <QByteArray>
#include <QImage>

namespace floquist {

// The picture as PNG bytes, encoded for speed: a graph is mostly flat colour and straight
// lines, so each row is stored as its difference from the row above and deflated at the
// fastest level with run-length matching; the file is a little larger than the smallest one
// and takes a quarter of the time. The top and bottom halves of a picture are deflated side
// by side, on two threads, and joined into one stream. A picture with an alpha channel goes
// through Qt's writer. Empty on failure.
QByteArray encodePng(const QImage& picture);

}  // namespace floquist
