#include "app/PngPicture.h"

#include <zlib.h>

#include <QBuffer>
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

namespace floquist {

namespace {

// Pictures of fewer rows are deflated in one piece: a second thread would cost more than it
// saves.
constexpr int kRowsForTwoPieces = 128;
// The PNG filter that stores each row as its difference from the row above ("Up").
constexpr unsigned char kFilterUp = 2;

QByteArray encodeWithQt(const QImage& picture) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    return picture.save(&buffer, "PNG") ? buffer.data() : QByteArray();
}

void appendBigEndian(QByteArray& out, std::uint32_t value) {
    const std::array<char, 4> bytes = {static_cast<char>(value >> 24),
                                       static_cast<char>(value >> 16),
                                       static_cast<char>(value >> 8), static_cast<char>(value)};
    out.append(bytes.data(), 4);
}

void appendChunk(QByteArray& out, std::string_view type, const QByteArray& data) {
    appendBigEndian(out, static_cast<std::uint32_t>(data.size()));
    const qsizetype start = out.size();
    out.append(type.data(), static_cast<qsizetype>(type.size()));
    out.append(data);
    const auto* typeAndData = reinterpret_cast<const Bytef*>(out.constData() + start);
    appendBigEndian(out,
                    static_cast<std::uint32_t>(crc32_z(crc32(0, nullptr, 0), typeAndData,
                                                       static_cast<z_size_t>(out.size() - start))));
}

// Rows [first, end) of an RGB32 picture as PNG scanlines (filter byte, then each pixel's red,
// green and blue less those of the pixel above), deflated at the fastest level with
// run-length matching as a raw deflate stream: ended with a flush to a byte boundary, or as
// the stream's last block when `last`.
struct Piece {
    int first = 0;
    int end = 0;
    bool last = false;
    std::vector<unsigned char> deflated;
    uLong adler = 1;  // Adler-32 of the scanlines, as the stream's end needs it
    bool ok = false;
};

void deflateRows(const QImage& rgb, Piece& piece) {
    z_stream stream{};
    if (deflateInit2(&stream, 1, Z_DEFLATED, -MAX_WBITS, 8, Z_RLE) != Z_OK) {
        return;
    }
    const int width = rgb.width();
    std::vector<unsigned char> line(1 + 3 * static_cast<std::size_t>(width));
    piece.deflated.resize(64 * 1024);
    stream.next_out = piece.deflated.data();
    stream.avail_out = static_cast<uInt>(piece.deflated.size());
    piece.adler = adler32(0, nullptr, 0);
    int status = Z_OK;
    for (int y = piece.first; y < piece.end && status != Z_STREAM_ERROR; ++y) {
        // An RGB32 pixel is the 32-bit word 0xffRRGGBB; the row above the first is zero.
        const auto* pixel = reinterpret_cast<const std::uint32_t*>(rgb.constScanLine(y));
        const auto* above =
            y > 0 ? reinterpret_cast<const std::uint32_t*>(rgb.constScanLine(y - 1)) : nullptr;
        line[0] = kFilterUp;
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = pixel[x];
            const std::uint32_t a = above ? above[x] : 0;
            unsigned char* out = &line[1 + 3 * static_cast<std::size_t>(x)];
            out[0] = static_cast<unsigned char>((p >> 16) - (a >> 16));
            out[1] = static_cast<unsigned char>((p >> 8) - (a >> 8));
            out[2] = static_cast<unsigned char>(p - a);
        }
        piece.adler = adler32_z(piece.adler, line.data(), line.size());
        stream.next_in = line.data();
        stream.avail_in = static_cast<uInt>(line.size());
        const int flush = y + 1 < piece.end ? Z_NO_FLUSH : piece.last ? Z_FINISH : Z_SYNC_FLUSH;
        // Output room runs out now and then; with room left over, the row and the flush are
        // done.
        do {
            if (stream.avail_out == 0) {
                const std::size_t used = piece.deflated.size();
                piece.deflated.resize(2 * used);
                stream.next_out = piece.deflated.data() + used;
                stream.avail_out = static_cast<uInt>(piece.deflated.size() - used);
            }
            status = deflate(&stream, flush);
        } while (status != Z_STREAM_ERROR && stream.avail_out == 0);
    }
    piece.deflated.resize(piece.deflated.size() - stream.avail_out);
    piece.ok = piece.last ? status == Z_STREAM_END : status != Z_STREAM_ERROR;
    deflateEnd(&stream);
}

// The zlib stream of the picture's scanlines: its header, the pieces deflated side by side
// (the second on a thread of its own) and joined, and the Adler-32 of all the scanlines.
std::optional<QByteArray> imageData(const QImage& rgb) {
    const int height = rgb.height();
    const int pieces = height >= kRowsForTwoPieces ? 2 : 1;
    std::vector<Piece> piece(static_cast<std::size_t>(pieces));
    for (int i = 0; i < pieces; ++i) {
        piece[i].first = height * i / pieces;
        piece[i].end = height * (i + 1) / pieces;
        piece[i].last = i + 1 == pieces;
    }
    if (pieces == 2) {
        std::thread second([&rgb, &piece] { deflateRows(rgb, piece[1]); });
        deflateRows(rgb, piece[0]);
        second.join();
    } else {
        deflateRows(rgb, piece[0]);
    }
    QByteArray data;
    data.append("\x78\x01", 2);  // deflate, 32 KB window, fastest level
    uLong adler = adler32(0, nullptr, 0);
    for (const Piece& p : piece) {
        if (!p.ok) {
            return std::nullopt;
        }
        data.append(reinterpret_cast<const char*>(p.deflated.data()),
                    static_cast<qsizetype>(p.deflated.size()));
        const auto length = static_cast<z_off_t>((p.end - p.first) * (1 + 3 * qint64(rgb.width())));
        adler = adler32_combine(adler, p.adler, length);
    }
    appendBigEndian(data, static_cast<std::uint32_t>(adler));
    return data;
}

}  // namespace

QByteArray encodePng(const QImage& picture) {
    if (picture.isNull()) {
        return {};
    }
    if (picture.hasAlphaChannel()) {
        return encodeWithQt(picture);
    }
    const QImage rgb = picture.format() == QImage::Format_RGB32
                           ? picture
                           : picture.convertToFormat(QImage::Format_RGB32);
    const std::optional<QByteArray> data = imageData(rgb);
    if (!data) {
        return {};
    }
    QByteArray header;
    appendBigEndian(header, static_cast<std::uint32_t>(rgb.width()));
    appendBigEndian(header, static_cast<std::uint32_t>(rgb.height()));
    // 8 bits a sample, red-green-blue, deflate, adaptive filters, not interlaced.
    header.append("\x08\x02\x00\x00\x00", 5);
    QByteArray out("\x89PNG\r\n\x1a\n", 8);
    out.reserve(8 + 25 + data->size() + 12 + 12);
    appendChunk(out, "IHDR", header);
    appendChunk(out, "IDAT", *data);
    appendChunk(out, "IEND", {});
    return out;
}

}  // namespace floquist
