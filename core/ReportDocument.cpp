#include "core/ReportDocument.h"

#include <algorithm>

namespace floquist {

ReportDocument::ReportDocument() : pages_(1) {}

void ReportDocument::printLine(const std::vector<std::string>& items) {
    ReportLine line;
    int zone = 0;
    for (const std::string& text : items) {
        if (!text.empty()) {
            line.items.push_back({text, style_, zone});
        }
        const int length = static_cast<int>(text.size());
        const int zonesUsed = std::max(1, (length + kZoneWidth - 1) / kZoneWidth);
        zone += zonesUsed;
    }
    pages_.back().lines.push_back(std::move(line));
}

void ReportDocument::printAt(const std::vector<ZonedItem>& items) {
    ReportLine line;
    int nextFree = 0;  // the first zone the text before leaves free
    for (const ZonedItem& item : items) {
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
            const std::size_t end = column + kZoneWidth - 2;
            column = end > item.text.size() ? end - item.text.size() : 0;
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
