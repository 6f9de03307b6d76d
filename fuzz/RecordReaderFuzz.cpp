// Arbitrary bytes as a data file: the reader must classify every line or name the line it
// refuses, and whatever it reads must write back and read again the same.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/NumberFormat.h"
#include "core/RecordFile.h"

namespace {

void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// Reads every field with the read that matches its kind; all must succeed.
void readByKind(const floquist::RecordParseResult& parsed) {
    floquist::RecordReader reader(parsed);
    check(reader.requireLines(reader.lineCount()));
    for (const floquist::RecordField& field : parsed.fields) {
        switch (field.kind) {
            case floquist::RecordField::Kind::Logical:
                check(reader.logical().has_value());
                break;
            case floquist::RecordField::Kind::Text:
                check(reader.text().has_value());
                break;
            case floquist::RecordField::Kind::Bare:
                if (floquist::parseNumber(field.value)) {
                    check(reader.number().has_value());
                } else {
                    check(!reader.number().has_value());
                    check(reader.error()->starts_with("Line "));
                    return;
                }
                break;
        }
    }
    check(reader.ok());
    check(!reader.skip());  // one past the end
    check(reader.error()->starts_with("The file ends at line "));
}

// Writes the fields back; a file the writer accepts must read back field for field.
void writeBack(const floquist::RecordParseResult& parsed) {
    floquist::RecordWriter writer;
    for (const floquist::RecordField& field : parsed.fields) {
        if (field.kind == floquist::RecordField::Kind::Logical) {
            writer.logical(field.value == "#TRUE#");
        } else if (auto value = floquist::parseNumber(field.value);
                   value && field.kind == floquist::RecordField::Kind::Bare) {
            writer.number(*value);
        } else {
            writer.text(field.value);
        }
    }
    if (writer.error()) {
        return;
    }
    // Every written field is a quoted text, a logical or a number, so the file reads again.
    const floquist::RecordParseResult again = floquist::RecordReader::parse(writer.contents());
    check(again.ok());
    check(again.fields.size() == parsed.fields.size());
    for (std::size_t i = 0; i < parsed.fields.size(); ++i) {
        const floquist::RecordField& before = parsed.fields[i];
        const floquist::RecordField& after = again.fields[i];
        if (before.kind == floquist::RecordField::Kind::Bare &&
            floquist::parseNumber(before.value)) {
            const double written = *floquist::parseNumber(before.value);
            const auto read = floquist::parseNumber(after.value);
            // 15 digits read back to the same 15 digits, unless rounding passed the largest
            // double.
            check(read.has_value() || std::fabs(written) > 1.7976931348623e308);
            if (read) {
                check(floquist::fieldText(*read) == floquist::fieldText(written));
            }
        } else if (before.kind == floquist::RecordField::Kind::Logical) {
            check(after.kind == before.kind && after.value == before.value);
        } else {
            check(after.kind == floquist::RecordField::Kind::Text && after.value == before.value);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const floquist::RecordParseResult parsed = floquist::RecordReader::parse(bytes);
    if (!parsed.ok()) {
        check(parsed.fields.empty());
        floquist::RecordReader reader(parsed);
        check(!reader.text().has_value());
        return 0;
    }
    check(!parsed.fields.empty());
    readByKind(parsed);
    writeBack(parsed);
    return 0;
}
