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

void ReportDocument::printParagraphs(std::string_view text, std::size_t width) {
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view paragraph = text.substr(start, end - start);
        std::string line;
        std::size_t word = 0;
        while (word < paragraph.size()) {
            const std::size_t space = std::min(paragraph.find(' ', word), paragraph.size());
            const std::string_view next = paragraph.substr(word, space - word);
            if (!line.empty() && line.size() + 1 + next.size() > width) {
                printLine({"", line});
                line.clear();
            }
            if (!next.empty()) {
                line += (line.empty() ? "" : " ") + std::string(next);
            }
            word = space + 1;
        }
        printLine({"", line});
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

std::string ReportDocument::lineText(std::size_t page, std::size_t line) const {
    std::string out;
    for (const ReportItem& item : pages_.at(page).lines.at(line).items) {
        const std::size_t column = static_cast<std::size_t>(item.zone * kZoneWidth);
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
