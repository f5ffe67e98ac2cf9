#include "training/TrainingFiles.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "common/files/InputFile.h"
#include "common/files/PrintableText.h"
#include "neat/Genome.h"
#include "training/FileText.h"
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

std::string cannotOpen(const std::string& path, const std::string& name,
                       const InputFile::OpenResult& result) {
    return std::string(kCannotOpen) + " in " + PrintableText::escape(searchedFolder(path, name)) +
           ": " + result.reason();
}

}  // namespace

void TrainingFiles::printError(const std::string& displayName, const std::string& problem) {
    std::cout << "ERROR: " << PrintableText::escape(displayName) << " " << problem << std::endl;
}

bool TrainingFiles::checkParameterFile(const std::string& path, const std::string& displayName) {
    std::ifstream in;
    const InputFile::OpenResult opened = InputFile::openFile(in, path);
    if (!opened.opened()) {
        printError(displayName, cannotOpen(path, displayName, opened));
        return false;
    }
    const std::string problem = filecheck::findParameterProblem(filecheck::wholeText(in));
    if (!problem.empty()) {
        printError(displayName, problem);
        return false;
    }
    return true;
}

Genome* TrainingFiles::readStartGenome(const std::string& path, const std::string& displayName) {
    std::ifstream file;
    const InputFile::OpenResult opened = InputFile::openFile(file, path);
    if (!opened.opened()) {
        printError(displayName, cannotOpen(path, displayName, opened));
        return nullptr;
    }
    const std::string text = filecheck::wholeText(file);
    const filecheck::StartGenomeScan scan = filecheck::scanStartGenome(text);
    if (!scan.problem.empty()) {
        printError(displayName, scan.problem);
        return nullptr;
    }
    std::istringstream in(text);
    in.seekg(scan.bodyStart);
    Genome* genome = new Genome(scan.id, in);
    const std::string misfit = filecheck::findMisfit(*genome, scan.genes);
    if (!misfit.empty()) {
        printError(displayName, misfit);
        delete genome;
        return nullptr;
    }
    return genome;
}
