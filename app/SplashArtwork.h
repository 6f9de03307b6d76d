#pragma once

#include <QImage>
#include <cstddef>

namespace floquist {

// The splash window's 622 x 393 picture: a tree sprinkler system with the product name,
// version and credits, drawn with QtGui alone.
QImage drawSplashArtwork();

// The same picture drawn when the program was built, as a PNG file's bytes
// (`floquist_splash_artwork` writes them): the program shows these rather than draw the
// picture at each start.
extern const unsigned char kSplashPng[];
extern const std::size_t kSplashPngSize;

}  // namespace floquist
