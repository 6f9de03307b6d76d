/*
 * Builds a report as pages of lines whose items start at print zones of kZoneWidth characters, and
 * measures text in the report face. printLine and printAt each turn a list of items into one line,
 * giving every item the current style_ and pushing later items past a text that overflows its
 * zone. printWrapped breaks a long text into several lines that all start at one zone. Every print
 * call adds to the last page. lineText turns a stored line back into plain text at zone columns.
 */
#include "core/ReportDocument.h"

#include <algorithm>
#include <array>

namespace floquist {

namespace {

// Advance widths of the printable ASCII characters (space to tilde) in thousandths of an em,
// DejaVu Sans Book and Bold.
constexpr std::array<short, 95> kPlainWidths = {
    318, 401, 460, 838, 636, 950, 780, 275, 390, 390, 500, 838, 318, 361, 318, 337,
    636, 636, 636, 636, 636, 636, 636, 636, 636, 636, 337, 337, 838, 838, 838, 531,
    1000, 684, 686, 698, 770, 632, 575, 775, 752, 295, 295, 656, 557, 863, 748, 787,
    603, 787, 695, 635, 611, 732, 684, 989, 685, 611, 685, 390, 337, 390, 838, 500,
    500, 613, 635, 550, 635, 615, 352, 635, 634, 278, 278, 579, 278, 974, 634, 612,
    635, 635, 411, 521, 392, 634, 592, 818, 592, 592, 525, 636, 337, 636, 838};
constexpr std::array<short, 95> kBoldWidths = {
    348, 456, 521, 838, 696, 1002, 872, 306, 457, 457, 523, 838, 380, 415, 380, 365,
    696, 696, 696, 696, 696, 696, 696, 696, 696, 696, 400, 400, 838, 838, 838, 580,
    1000, 774, 762, 734, 830, 683, 683, 821, 837, 372, 372, 775, 637, 995, 837, 850,
    733, 850, 770, 720, 682, 812, 774, 1103, 771, 724, 725, 457, 365, 457, 838, 500,
    500, 675, 716, 593, 716, 678, 435, 716, 712, 343, 343, 665, 343, 1042, 712, 687,
    716, 716, 493, 595, 478, 712, 652, 924, 645, 652, 582, 712, 365, 712, 838};

}  // namespace

// Sums the advance widths in thousandths of an em, then scales by the size: "AB" plain is 684 +
// 686 = 1370, so at 10 points it is 13.7 points wide.
double reportTextWidth(std::string_view text, double points, bool bold) {
    const auto& widths = bold ? kBoldWidths : kPlainWidths;
    long thousandths = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 32 && byte < 127) {
            thousandths += widths[byte - 32];
        } else if ((byte & 0xC0) != 0x80) {  // the first byte of a character beyond ASCII
            thousandths += 1000;
        }
    }
    return static_cast<double>(thousandths) * points / 1000.0;
}

// Starts with one page, so pages_.back() in every print call always has a page to add to.
ReportDocument::ReportDocument() : pages_(1) {}

void ReportDocument::printLine(const std::vector<std::string>& items) {
    ReportLine line;
    int zone = 0;
    for (const std::string& text : items) {
        if (!text.empty()) {
            line.items.push_back({text, style_, zone});
        }
        const int length = static_cast<int>(text.size());
        // The number of zones a text takes, rounded up and at least one: a 20-character text takes
        // (20 + 13) / 14 = 2 zones, and an empty text takes 1, so it skips a zone.
        const int zonesUsed = std::max(1, (length + kZoneWidth - 1) / kZoneWidth);
        zone += zonesUsed;
    }
    pages_.back().lines.push_back(std::move(line));
}

void ReportDocument::printAt(const std::vector<ZonedItem>& items) {
    ReportLine line;
    int nextFree = 0;  // the first zone the text before leaves free
    for (const ZonedItem& item : items) {
        // An item whose chosen zone the text before it already reaches moves to the first free
        // zone instead.
        const int zone = std::max(item.zone, nextFree);
        if (!item.text.empty()) {
            line.items.push_back({item.text, style_, zone, item.alignRight});
        }
        const int length = static_cast<int>(item.text.size());
        nextFree = zone + std::max(1, (length + kZoneWidth - 1) / kZoneWidth);
    }
    pages_.back().lines.push_back(std::move(line));
}

void ReportDocument::printWrapped(int zone, const std::string& text, int width) {
    const auto emit = [&](const std::string& line) {
        pages_.back().lines.push_back({{{line, style_, zone}}});
    };
    std::size_t start = 0;
    // Each pass takes the text up to the next line break; a segment with no words emits no line,
    // so two breaks in a row leave no empty line.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string line;
        std::size_t word = start;
        while (word < end) {
            std::size_t next = text.find(' ', word);
            if (next == std::string::npos || next > end) {
                next = end;
            }
            const std::string piece = text.substr(word, next - word);
            // A word starts a new line only when the line already holds something, so one word
            // longer than width still goes out unbroken on a line of its own.
            if (!line.empty() && static_cast<int>(line.size() + 1 + piece.size()) > width) {
                emit(line);
                line.clear();
            }
            line += (line.empty() ? "" : " ") + piece;
            word = next + 1;
        }
        if (!line.empty()) {
            emit(line);
        }
        if (end == text.size()) {
            break;
        }
        start = end + 1;
    }
}

void ReportDocument::emptyLines(int count) {
    for (int i = 0; i < count; ++i) {
        pages_.back().lines.push_back({});
    }
}

void ReportDocument::picture(ReportPicture p) {
    pages_.back().pictures.push_back(std::move(p));
}

void ReportDocument::newPage() {
    pages_.emplace_back();
}

void ReportDocument::newPage(ReportOrientation turned) {
    pages_.emplace_back();
    pages_.back().orientation = turned;
}

std::string ReportDocument::lineText(std::size_t page, std::size_t line) const {
    std::string out;
    for (const ReportItem& item : pages_.at(page).lines.at(line).items) {
        std::size_t column = static_cast<std::size_t>(item.zone * kZoneWidth);
        if (item.alignRight) {
            // A right-aligned item ends two columns before its zone's end: "12.5" in zone 1 gives
            // end 14 + 12 = 26 and starts at column 22.
            const std::size_t end = column + kZoneWidth - 2;
            column = end > item.text.size() ? end - item.text.size() : 0;
            // It never starts before the text already on the line plus one space, so a long item
            // cannot overwrite the one before it.
            column = std::max(column, out.empty() ? out.size() : out.size() + 1);
        }
        if (out.size() < column) {
            out.resize(column, ' ');
        }
        out += item.text;
    }
    return out;
}

void ReportDocument::beginReport() {
    picture({.name = "logo", .anchor = ReportPicture::Anchor::TopRight});
    emptyLines(5);
}

}  // namespace floquist
