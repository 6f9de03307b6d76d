#include <QByteArray>
#include <QGuiApplication>
#include <QSaveFile>
#include <cstdio>

#include "app/SplashArtwork.h"
#include "ui/PackedPicture.h"

// Run while the program is built: draws the splash picture and writes it, as the runs of a
// packed picture, into the C++ source named on the command line (kSplashWidth, kSplashHeight,
// kSplashRuns, kSplashRunCount). Unpacking the runs costs the program a few hundred thousand
// instructions; drawing the picture, or decoding it as a PNG file, some eighteen million.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: floquist_splash_artwork OUT.cpp\n");
        return 2;
    }
    QGuiApplication app(argc, argv);
    const QImage picture = floquist::drawSplashArtwork();
    const std::vector<std::uint32_t> runs = floquist::PackedPicture(picture).runs();
    if (runs.empty()) {
        std::fprintf(stderr, "floquist_splash_artwork: the picture did not pack\n");
        return 1;
    }
    QByteArray source = "// Written by floquist_splash_artwork while the program is built.\n"
                        "#include \"app/SplashArtwork.h\"\n\n"
                        "namespace floquist {\n\n"
                        "const int kSplashWidth = " +
                        QByteArray::number(picture.width()) +
                        ";\n"
                        "const int kSplashHeight = " +
                        QByteArray::number(picture.height()) +
                        ";\n"
                        "const std::uint32_t kSplashRuns[] = {";
    for (std::size_t i = 0; i < runs.size(); ++i) {
        source += (i % 8 == 0 ? "\n    " : " ");
        source += "0x" + QByteArray::number(runs[i], 16) + "u,";
    }
    source += "\n};\nconst std::size_t kSplashRunCount = sizeof kSplashRuns / sizeof kSplashRuns[0];"
              "\n\n}  // namespace floquist\n";
    QSaveFile out(QString::fromLocal8Bit(argv[1]));
    if (!out.open(QIODevice::WriteOnly) || out.write(source) != source.size() || !out.commit()) {
        std::fprintf(stderr, "floquist_splash_artwork: %s could not be written\n", argv[1]);
        return 1;
    }
    return 0;
}
