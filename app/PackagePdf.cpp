/*
 * Writes the calculation package, with its graph, as a PDF. The package is printed to a file in a
 * temporary folder, read back whole and handed to the atomic file writer. Each failing step
 * returns its own reason.
 */
#include "app/PackagePdf.h"

#include <QFile>
#include <QTemporaryDir>

#include "core/RecordFile.h"
#include "network/NetworkPackage.h"
#include "ui/ReportPrinter.h"

namespace floquist {

std::optional<std::string> writeNetworkPackagePdf(const network::Network& network,
                                                  const network::NetworkResult& result,
                                                  const std::string& fileName,
                                                  const std::filesystem::path& output) {
    const network::NetworkPackage package = network::buildNetworkPackage(
        {.network = &network, .result = &result, .fileName = fileName, .withGraph = true});
    // The temporary folder and the intermediate PDF are removed when the folder object goes out of
    // scope, on every return path.
    QTemporaryDir folder;
    if (!folder.isValid()) {
        return "no temporary folder could be made to print in";
    }
    const QString printed = folder.filePath(QStringLiteral("package.pdf"));
    // No pictures are passed, so any picture the document names is skipped when it is drawn.
    if (!ReportPrinter::renderPdf(printed, package.document, {})) {
        return "the package could not be printed";
    }
    QFile file(printed);
    if (!file.open(QIODevice::ReadOnly)) {
        return "the printed package could not be read back";
    }
    const QByteArray bytes = file.readAll();
    // Whatever the atomic write reports becomes this function's result.
    return writeTextFileAtomically(
        output, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

}  // namespace floquist
