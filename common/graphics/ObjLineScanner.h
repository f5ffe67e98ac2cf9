// Reads the text lines of OBJ and MTL files. The scan follows the rules of the C library's scanf
// for the conversions %d, %f and %s (a blank in the format takes any run of blanks, a value that
// the line does not supply stops the scan), but it reads names into strings of any length and
// clamps integers to the range of int, so a line can neither overrun a buffer nor overflow a
// number.
#ifndef TARVO_COMMON_GRAPHICS_OBJLINESCANNER_H
#define TARVO_COMMON_GRAPHICS_OBJLINESCANNER_H

#include <cstddef>
#include <initializer_list>
#include <istream>
#include <string>

class ObjLineScanner {
  public:
    // Where one conversion of a format stores its value.
    class Target {
      public:
        Target(int* value) : mInt(value) {}
        Target(float* value) : mFloat(value) {}
        Target(std::string* value) : mText(value) {}

      private:
        friend class ObjLineScanner;
        int* mInt = nullptr;
        float* mFloat = nullptr;
        std::string* mText = nullptr;
    };

    // Returns the number of values stored; the other targets keep what they held.
    static int scan(const std::string& line, const char* format,
                    std::initializer_list<Target> targets);

    // The next line without its line end (a final "\r" of a DOS file is dropped too). At the end of
    // the stream the line is cleared and the result is false.
    static bool readLine(std::istream& in, std::string& line);
    // Rewinds a stream that may have reached its end.
    static void rewind(std::istream& in);

    static bool startsWith(const std::string& line, const char* prefix);
    // The first word after any leading blanks begins with prefix.
    static bool firstWordStartsWith(const std::string& line, const char* prefix);
    // Position just after the first index of a face line ("f", blanks, sign, digits).
    static std::size_t endOfFirstIndex(const std::string& line);
};

#endif
