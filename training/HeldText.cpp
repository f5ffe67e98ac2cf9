#include "training/HeldText.h"

#include <new>
#include <stdexcept>

namespace filecheck {

bool readWholeText(std::istream& in, std::string& text) {
    text.clear();
    try {
        // Sized once from the file's length: a string grown as it reads would, at its last
        // growth, hold the text once more beside the new room.
        const std::streamoff size = in.rdbuf()->pubseekoff(0, std::ios::end, std::ios::in);
        in.rdbuf()->pubseekpos(0, std::ios::in);
        text.resize(size > 0 ? static_cast<std::size_t>(size) : 0);
        in.read(&text[0], static_cast<std::streamsize>(text.size()));
        text.resize(static_cast<std::size_t>(in.gcount()));
        // What a file that grew since holds beyond its length then.
        char chunk[4096];
        while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
            text.append(chunk, static_cast<std::size_t>(in.gcount()));
        }
    } catch (const std::bad_alloc&) {
        std::string().swap(text);
        return false;
    } catch (const std::length_error&) {
        std::string().swap(text);
        return false;
    }
    return true;
}

TextStream::Buffer::Buffer(const std::string& text) {
    // The get area is only read: nothing is put back but the characters that were there.
    char* begin = const_cast<char*>(text.data());
    setg(begin, begin, begin + text.size());
}

std::streambuf::pos_type TextStream::Buffer::seekoff(off_type offset, std::ios_base::seekdir from,
                                                     std::ios_base::openmode which) {
    const off_type size = egptr() - eback();
    const off_type base = from == std::ios_base::beg   ? 0
                          : from == std::ios_base::cur ? gptr() - eback()
                                                       : size;
    const off_type target = base + offset;
    if ((which & std::ios_base::in) == 0 || target < 0 || target > size) {
        return pos_type(off_type(-1));
    }
    setg(eback(), eback() + target, egptr());
    return pos_type(target);
}

std::streambuf::pos_type TextStream::Buffer::seekpos(pos_type position,
                                                     std::ios_base::openmode which) {
    return seekoff(off_type(position), std::ios_base::beg, which);
}

TextStream::TextStream(const std::string& text) : std::istream(nullptr), mBuffer(text) {
    rdbuf(&mBuffer);
}

std::streamoff readOffset(std::istream& in) {
    return in.rdbuf()->pubseekoff(0, std::ios::cur, std::ios::in);
}

}  // namespace filecheck
