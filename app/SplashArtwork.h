#pragma once

#include <QImage>
#include <cstddef>
#include <cstdint>

namespace floquist {

// The splash window's 622 x 393 picture: a tree sprinkler system with the product name,
// version and credits, drawn with QtGui alone.
QImage drawSplashArtwork();

// The same picture drawn when the program was built, as the runs of a `PackedPicture`
// (`floquist_splash_artwork` writes them): the program shows these rather than draw the
// picture at each start.
extern const int kSplashWidth;
extern const int kSplashHeight;
extern const std::uint32_t kSplashRuns[];
extern const std::size_t kSplashRunCount;

}  // namespace floquist
