/*
 * Checks that the MIME description installed with the program lets Qt's MIME database type each
 * sample file. The suite copies the description into a temporary XDG data folder once, before any
 * case runs. Each case then writes a sample file there, under its name and with its opening lines,
 * and compares the type the database reports. The cases cover typing by extension, including an
 * upper-case one, and typing by content when a file has no extension.
 */
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QString>
#include <QTemporaryDir>
#include <cctype>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

// The file types the program installs, as the desktop's MIME database sees them: a type by the
// name of a file, and, for a file without a known name, by its first lines.
namespace {

// Each case's name doubles as the file name and the source of the generated test name.
struct MimeCase {
    const char* name;          // a file name
    QByteArray contents;       // its first lines
    const char* expectedType;  // the type the desktop gives it
};

// Points the MIME database at the installed description before its first use.
class MimeTypesTest : public ::testing::TestWithParam<MimeCase> {
  protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(folder().isValid());
        ASSERT_TRUE(QDir(folder().path()).mkpath(QStringLiteral("mime/packages")));
        // FLOQUIST_MIME_DESCRIPTION must expand to a string literal, because QStringLiteral needs
        // one. The copy fails if the target already exists, which the fresh temporary folder rules
        // out.
        ASSERT_TRUE(QFile::copy(QStringLiteral(FLOQUIST_MIME_DESCRIPTION),
                                folder().filePath(QStringLiteral("mime/packages/floquist.xml"))));
        // The temporary folder comes first in the colon-separated list; /usr/share follows so that
        // standard types such as text/plain still resolve.
        const QByteArray dirs = QFile::encodeName(folder().path()) + ":/usr/share";
        setenv("XDG_DATA_DIRS", dirs.constData(), 1);
    }
    // A function-local static: one folder shared by the suite setup and every case, living until
    // the program ends, when QTemporaryDir removes it.
    static QTemporaryDir& folder() {
        static QTemporaryDir dir;
        return dir;
    }
};

TEST_P(MimeTypesTest, TypeOfFile) {
    const MimeCase& c = GetParam();
    const QString path = folder().filePath(QString::fromUtf8(c.name));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(c.contents);
    file.close();
    // Compared as std::string so that gtest prints both type names on a mismatch.
    EXPECT_EQ(QMimeDatabase().mimeTypeForFile(path).name().toStdString(), c.expectedType);
}

// The graph start and the flag start share the quoted "English" first line, and notes.txt begins
// with it too, so only the lines after it can tell these types apart.
const QByteArray kGraphStart = "\"English\"\r\n\"DataPoints\"\r\n0\r\n";
const QByteArray kPumpStart = "\"International\"\r\n1750\r\n150\r\n";
const QByteArray kFlagStart = "\"English\"\r\n#TRUE#\r\n#FALSE#\r\n";
const QByteArray kNetworkStart = "Floquist network,1\r\nunits,English\r\n";

INSTANTIATE_TEST_SUITE_P(
    Installed, MimeTypesTest,
    ::testing::Values(MimeCase{"plant.grf", kGraphStart, "application/x-floquist-graph"},
                      MimeCase{"PLANT.GRF", kGraphStart, "application/x-floquist-graph"},
                      MimeCase{"tests.pmp", kPumpStart, "application/x-floquist-pump-rating"},
                      MimeCase{"line.hbh", kFlagStart, "application/x-floquist-worksheet"},
                      MimeCase{"tree.tre", kFlagStart, "application/x-floquist-tree"},
                      MimeCase{"grid.grd", kFlagStart, "application/x-floquist-grid"},
                      MimeCase{"graph-no-extension", kGraphStart, "application/x-floquist-graph"},
                      MimeCase{"pump-no-extension", kPumpStart,
                               "application/x-floquist-pump-rating"},
                      MimeCase{"loop.net", kNetworkStart, "application/x-floquist-network"},
                      MimeCase{"network-no-extension", kNetworkStart,
                               "application/x-floquist-network"},
                      MimeCase{"notes.txt", "\"English\" notes\r\n", "text/plain"}),
    [](const ::testing::TestParamInfo<MimeCase>& param) {
        // Generated test names allow only letters, digits and underscores, so "plant.grf" becomes
        // "plant_grf" and "PLANT.GRF" becomes "PLANT_GRF", which are still distinct. The cast to
        // unsigned char keeps std::isalnum defined for bytes above 127.
        std::string name = param.param.name;
        for (char& ch : name) {
            if (!std::isalnum(static_cast<unsigned char>(ch))) {
                ch = '_';
            }
        }
        return name;
    });

}  // namespace
