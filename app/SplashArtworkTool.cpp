#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QSaveFile>
#include <cstdio>

#include "app/SplashArtwork.h"

// Run while the program is built: draws the splash picture and writes it, as a PNG file's
// bytes, into the C++ source named on the command line (kSplashPng, kSplashPngSize).
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: floquist_splash_artwork OUT.cpp\n");
        return 2;
    }
    QGuiApplication app(argc, argv);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!floquist::drawSplashArtwork().save(&buffer, "PNG")) {
        std::fprintf(stderr, "floquist_splash_artwork: the picture could not be encoded\n");
        return 1;
    }
    QByteArray source =
        "// Written by floquist_splash_artwork while the program is built.\n"
        "#include \"app/SplashArtwork.h\"\n\n"
        "namespace floquist {\n\n"
        "const unsigned char kSplashPng[] = {";
    for (qsizetype i = 0; i < png.size(); ++i) {
        source += (i % 16 == 0 ? "\n    " : " ");
        source += QByteArray::number(static_cast<unsigned char>(png[i])) + ',';
    }
    source += "\n};\nconst std::size_t kSplashPngSize = sizeof kSplashPng;\n\n}  // namespace floquist\n";
    QSaveFile out(QString::fromLocal8Bit(argv[1]));
    if (!out.open(QIODevice::WriteOnly) || out.write(source) != source.size() || !out.commit()) {
        std::fprintf(stderr, "floquist_splash_artwork: %s could not be written\n", argv[1]);
        return 1;
    }
    return 0;
}
