#include "training/TrainingFiles.h"

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>

#include "common/files/InputFile.h"
#include "common/files/PrintableText.h"
#include "neat/Genome.h"
#include "training/HeldText.h"
#include "training/ParameterCheck.h"
#include "training/StartGenomeFit.h"
#include "training/StartGenomeScan.h"

namespace {

// No file, no permission, or a directory, FIFO or device where the file should be.
const char kCannotOpen[] = "cannot be opened as a file";

// The folder that name, a path relative to it, was looked for in: absolute, since a user who
// started the program elsewhere would not know where a relative name leads.
std::string searchedFolder(const std::string& path, const std::string& name) {
    namespace fs = std::filesystem;
    std::error_code noWorkingDirectory;
    fs::path folder = fs::absolute(path, noWorkingDirectory);
    folder = (noWorkingDirectory ? fs::path(path) : folder).lexically_normal();
    const fs::path relative(name);
    for (auto part = relative.begin(); part != relative.end(); ++part) {
        folder = folder.parent_path();
    }
    return folder.empty() ? "." : folder.string();
}

// The first folder of name, a path relative to folder, that is something else, such as a file
// named genes where the genes folder should be; empty when there is none.
std::string partThatIsNoFolder(const std::string& folder, const std::string& name) {
    namespace fs = std::filesystem;
    const fs::path relative(name);
    fs::path at(folder);
    fs::path part;
    for (auto piece = relative.begin(); piece != relative.end(); ++piece) {
        if (std::next(piece) == relative.end()) {
            break;
        }
        at /= *piece;
        part /= *piece;
        std::error_code unknown;
        const fs::file_status status = fs::status(at, unknown);
        if (fs::exists(status) && !fs::is_directory(status)) {
            return part.string();
        }
    }
    return "";
}

std::string cannotOpen(const std::string& path, const std::string& name,
                       const InputFile::OpenResult& result) {
    const std::string folder = searchedFolder(path, name);
    std::string reason = result.reason();
    // The system says only that the file is not there.
    if (result.error == ENOTDIR) {
        const std::string part = partThatIsNoFolder(folder, name);
        reason = part.empty() ? reason : PrintableText::escape(part) + " is not a folder";
    }
    return std::string(kCannotOpen) + " in " + PrintableText::escape(folder) + ": " + reason;
}

// A file whose text does not fit in memory, however little of it the reader would take.
std::string cannotBeHeld(const std::string& path) {
    std::error_code unknown;
    const std::uintmax_t size = std::filesystem::file_size(path, unknown);
    return "is too large to be held in memory" +
           (unknown ? std::string() : " (" + std::to_string(size) + " bytes)");
}

}  // namespace

void TrainingFiles::printError(const std::string& displayName, const std::string& problem) {
    std::cout << "ERROR: " << PrintableText::escape(displayName) << " " << problem << std::endl;
}

bool TrainingFiles::readText(const std::string& path, const std::string& displayName,
                             std::string& text) {
    std::ifstream in;
    const InputFile::OpenResult opened = InputFile::openFile(in, path);
    if (!opened.opened()) {
        printError(displayName, cannotOpen(path, displayName, opened));
        return false;
    }
    if (!filecheck::readWholeText(in, text)) {
        printError(displayName, cannotBeHeld(path));
        return false;
    }
    return true;
}

bool TrainingFiles::checkParameterFile(const std::string& path, const std::string& displayName,
                                       std::string& text) {
    if (!readText(path, displayName, text)) {
        return false;
    }
    const std::string problem = filecheck::findParameterProblem(text);
    if (!problem.empty()) {
        printError(displayName, problem);
        return false;
    }
    return true;
}

Genome* TrainingFiles::readStartGenome(const std::string& path, const std::string& displayName) {
    std::string text;
    if (!readText(path, displayName, text)) {
        return nullptr;
    }
    const filecheck::StartGenomeScan scan = filecheck::scanStartGenome(text);
    if (!scan.problem.empty()) {
        printError(displayName, scan.problem);
        return nullptr;
    }
    // The engine reads the text the scan read, not a copy: the file may be as large as memory.
    filecheck::TextStream in(text);
    in.seekg(scan.bodyStart);
    Genome* genome = new Genome(scan.id, in);
    const std::string misfit = filecheck::findMisfit(*genome, scan.nodes, scan.genes);
    if (!misfit.empty()) {
        printError(displayName, misfit);
        delete genome;
        return nullptr;
    }
    return genome;
}
