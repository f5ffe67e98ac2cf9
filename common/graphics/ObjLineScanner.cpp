/*
 * Reads OBJ text lines with a small sscanf-like scan: it matches literal characters, skips blanks
 * wherever the format has one and before each conversion, and stores %d, %f and %s into the
 * targets in order. It stops at the first mismatch and returns how many targets it stored.
 * readLine and rewind let a caller read the same stream in several passes.
 */
#include "common/graphics/ObjLineScanner.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

bool isBlank(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

std::size_t skipBlanks(const std::string& line, std::size_t pos) {
    while (pos < line.size() && isBlank(line[pos])) {
        ++pos;
    }
    return pos;
}

// Converts one number at pos; answers false when no digits stand there.
bool convertInt(const std::string& line, std::size_t& pos, int* out) {
    const char* start = line.c_str() + pos;
    char* stop = nullptr;
    errno = 0;
    const long value = std::strtol(start, &stop, 10);
    if (stop == start) {
        return false;
    }
    // A value outside int range is clamped instead of failing: "99999999999" stores INT_MAX.
    pos += static_cast<std::size_t>(stop - start);
    *out = value > INT_MAX ? INT_MAX : (value < INT_MIN ? INT_MIN : static_cast<int>(value));
    return true;
}

bool convertFloat(const std::string& line, std::size_t& pos, float* out) {
    const char* start = line.c_str() + pos;
    char* stop = nullptr;
    const float value = std::strtof(start, &stop);
    if (stop == start) {
        return false;
    }
    pos += static_cast<std::size_t>(stop - start);
    *out = value;
    return true;
}

bool convertText(const std::string& line, std::size_t& pos, std::string* out) {
    const std::size_t start = pos;
    // A word ends at a blank or at an embedded NUL, so "%s" never takes either.
    while (pos < line.size() && !isBlank(line[pos]) && line[pos] != '\0') {
        ++pos;
    }
    if (pos == start) {
        return false;
    }
    *out = line.substr(start, pos - start);
    return true;
}

}  // namespace

int ObjLineScanner::scan(const std::string& line, const char* format,
                         std::initializer_list<Target> targets) {
    int stored = 0;
    std::size_t pos = 0;
    const Target* target = targets.begin();
    for (const char* f = format; *f != '\0'; ++f) {
        if (isBlank(*f)) {
            pos = skipBlanks(line, pos);
            continue;
        }
        if (*f != '%') {
            if (pos >= line.size() || line[pos] != *f) {
                return stored;
            }
            ++pos;
            continue;
        }
        ++f;
        // A '%' with no target left, or at the end of the format, ends the scan with the count so
        // far.
        if (target == targets.end() || *f == '\0') {
            return stored;
        }
        pos = skipBlanks(line, pos);
        if (pos >= line.size()) {
            return stored;
        }
        bool converted = false;
        // A conversion whose target holds no pointer of that kind counts as a mismatch and ends
        // the scan.
        if (*f == 'd' && target->mInt) {
            converted = convertInt(line, pos, target->mInt);
        } else if (*f == 'f' && target->mFloat) {
            converted = convertFloat(line, pos, target->mFloat);
        } else if (*f == 's' && target->mText) {
            converted = convertText(line, pos, target->mText);
        }
        if (!converted) {
            return stored;
        }
        ++stored;
        ++target;
    }
    return stored;
}

bool ObjLineScanner::readLine(std::istream& in, std::string& line) {
    if (!std::getline(in, line)) {
        // Emptied on failure, so a caller never sees the previous line's text.
        line.clear();
        return false;
    }
    // Dropping a trailing '\r' lets files with CRLF line ends scan like LF ones.
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return true;
}

void ObjLineScanner::rewind(std::istream& in) {
    // getline at end of file leaves failbit set, under which seekg does nothing, so the flags are
    // cleared first.
    in.clear();
    in.seekg(0, std::ios::beg);
}

bool ObjLineScanner::startsWith(const std::string& line, const char* prefix) {
    return line.compare(0, std::strlen(prefix), prefix) == 0;
}

bool ObjLineScanner::firstWordStartsWith(const std::string& line, const char* prefix) {
    // Leading blanks are skipped first: "  vt 1 2" starts with "vt".
    return line.compare(skipBlanks(line, 0), std::strlen(prefix), prefix) == 0;
}

std::size_t ObjLineScanner::endOfFirstIndex(const std::string& line) {
    // Starts at 1 to pass the keyword letter, then blanks, one sign and the digits: "f 12/3" gives
    // 4, the '/'.
    std::size_t pos = skipBlanks(line, 1);
    if (pos < line.size() && (line[pos] == '-' || line[pos] == '+')) {
        ++pos;
    }
    while (pos < line.size() && std::isdigit(static_cast<unsigned char>(line[pos]))) {
        ++pos;
    }
    return pos;
}
