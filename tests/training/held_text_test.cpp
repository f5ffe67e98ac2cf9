// A training file read whole while an editor saves it anew: the text held is the file as it was
// read, neither cut at the length it had when the read began nor padded to it.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <istream>
#include <string>

#include "tests/support/special_files.h"
#include "training/HeldText.h"

namespace {

// A file buffer that, once asked for the file's length, writes the file anew with other text, in
// place, as an editor saves it between that question and the reading.
class FileSavedAnew : public std::filebuf {
  public:
    FileSavedAnew(const std::string& path, const std::string& saved) : mPath(path), mSaved(saved) {}

  protected:
    pos_type seekoff(off_type offset, std::ios_base::seekdir from,
                     std::ios_base::openmode which) override {
        const pos_type position = std::filebuf::seekoff(offset, from, which);
        if (from == std::ios_base::end && !mDone) {
            mDone = true;
            std::ofstream(mPath, std::ios::binary | std::ios::trunc) << mSaved;
        }
        return position;
    }

  private:
    std::string mPath;
    std::string mSaved;
    bool mDone = false;
};

TEST(HeldTextTest, FileThatGrowsOrShrinksWhileItIsReadIsHeldAsItWasRead) {
    const std::string path = special_files::scratchFolder() + "/held_text_saved_anew";
    const struct {
        const char* name;
        std::string before;
        std::string saved;
    } cases[] = {
        // Past the first chunk that a read beyond the old length takes.
        {"grows", "genomestart 1\n", "genomestart 1\n" + std::string(10000, 'x') + "\nend\n"},
        {"shrinks", "genomestart 1\n" + std::string(10000, 'x') + "\n", "genomestart 1\n"},
        {"empties", "genomestart 1\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.before;
        FileSavedAnew file(path, c.saved);
        ASSERT_NE(file.open(path, std::ios::in | std::ios::binary), nullptr);
        std::istream in(&file);
        std::string text = "stale";
        EXPECT_TRUE(filecheck::readWholeText(in, text));
        // Compared whole but not printed: a failure would show ten thousand characters.
        EXPECT_EQ(text.size(), c.saved.size());
        EXPECT_TRUE(text == c.saved) << "the text differs from the file as saved";
    }
    std::remove(path.c_str());
}

}  // namespace
