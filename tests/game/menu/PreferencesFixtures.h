/*
 * Builds the byte sequences that the preferences tests read, write and compare. Each record of the
 * format is a constant of its own, and whole files are joined from them with operator+, so a
 * damaged file can swap, drop or alter one piece and keep the others. Later constants are made
 * from earlier ones, so their order in the header matters. The invalid files carry the exact error
 * text expected for them, which ties the wording and the byte offsets of the reader to this table.
 */
#pragma once

// Save files made by hand, byte for byte, in the layout a standard reader of the format
// writes for the preferences record.

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

namespace Korvex::test {

using Bytes = std::vector<uint8_t>;

// Takes the left side by value, so the constants being joined are not changed. Bytes is only
// another name for a std::vector, so argument lookup does not search this namespace, and code
// outside it needs a using declaration for this operator.
inline Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A string shorter than 128 bytes: one length byte, then the text.
inline Bytes Text(std::string_view s) {
  Bytes b(s.size() + 1);
  // The cast keeps a single byte, and from 128 on the format needs more than one for a length. The
  // library name, at 61 characters, is the longest text used here.
  b[0] = static_cast<uint8_t>(s.size());
  std::copy(s.begin(), s.end(), b.begin() + 1);
  return b;
}

// Serialization header: root id 1, header id -1, version 1.0.
inline const Bytes kHeader = {0x00, 0x01, 0x00, 0x00, 0x00, 0xff, 0xff, 0xff, 0xff,
                              0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
// Binary library 2 and the game's library name.
inline const Bytes kLibrary = Bytes{0x0c, 0x02, 0x00, 0x00, 0x00} +
                              Text("Korvex, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null");
// Class with members and types, object 1.
inline const Bytes kClassStart = Bytes{0x05, 0x01, 0x00, 0x00, 0x00} + Text("Korvex.PlayerPreferences");
// Three members, all primitive: Boolean, Single, Single; library 2.
inline const Bytes kNames =
    Text("_isAutoShoot") + Text("_touchpadSensitivity") + Text("_touchpadAimingSensitivity");
// The count and the names come first, then the types and the library id. With 4 + 61 + 10 bytes
// the record is 75 long; changing a name moves the offsets quoted in the errors below.
inline const Bytes kMembers = Bytes{0x03, 0x00, 0x00, 0x00} + kNames +
                              Bytes{0x00, 0x00, 0x00, 0x01, 0x0b, 0x0b, 0x02, 0x00, 0x00, 0x00};
// false, 30.0f, 14.0f
inline const Bytes kDefaultValues = {0x00, 0x00, 0x00, 0xf0, 0x41, 0x00, 0x00, 0x60, 0x41};
// true, 50.0f, 10.0f
inline const Bytes k50And10Values = {0x01, 0x00, 0x00, 0x48, 0x42, 0x00, 0x00, 0x20, 0x41};
inline const Bytes kEnd = {0x0b};

// The records start at bytes 0, 17, 84, 114 and 189, with the closing byte at 198, which makes 199
// bytes in all. The class record spans two pieces, kClassStart at 84 and kMembers at 114, and its
// values follow at 189.
inline const Bytes kDefaultFile = kHeader + kLibrary + kClassStart + kMembers + kDefaultValues + kEnd;
// Differs from the default file only in the nine value bytes, so both have the same length and
// offsets.
inline const Bytes k50And10File = kHeader + kLibrary + kClassStart + kMembers + k50And10Values + kEnd;

// A file that is not a preferences file, and why the game says it is not.
struct InvalidFile {
  // Shown by the tests as the trace of a failing case.
  const char* name;
  Bytes bytes;
  // Compared as a whole with the reader's error, and also expected inside the line that SaveLoad
  // logs, so a change of wording has to be made here as well.
  const char* why;
};

// Most entries change one thing and leave the rest well formed, so that only the check they are
// meant for can refuse them. The fourth member, for example, brings its name, type and value
// along. Offsets in the texts follow from the record sizes: the class record is at 17 + 67 = 84.
// In truncated_value the flag at 189 is still whole, and the first number at 190 has only three of
// its four bytes, so 190 is reported. In huge_name_length the text would begin at 17 + 5 + 5 = 27.
inline const std::vector<InvalidFile> kInvalidFiles = {
    {"other_class",
     kHeader + kLibrary + Bytes{0x05, 0x01, 0x00, 0x00, 0x00} + Text("Korvex.PlayerSettings") + kMembers +
         kDefaultValues + kEnd,
     "the class record names another class than Korvex.PlayerPreferences"},
    {"fourth_member",
     kHeader + kLibrary + kClassStart + Bytes{0x04, 0x00, 0x00, 0x00} + kNames + Text("_gamepadSensitivity") +
         Bytes{0x00, 0x00, 0x00, 0x00, 0x01, 0x0b, 0x0b, 0x0b, 0x02, 0x00, 0x00, 0x00} + kDefaultValues +
         Bytes{0x00, 0x00, 0x80, 0x3f} + kEnd,
     "the class record declares 4 members, not 3"},
    {"double",
     kHeader + kLibrary + kClassStart + Bytes{0x03, 0x00, 0x00, 0x00} + kNames +
         Bytes{0x00, 0x00, 0x00, 0x01, 0x0b, 0x06, 0x02, 0x00, 0x00, 0x00} +
         Bytes{0x00, 0x00, 0x00, 0xf0, 0x41, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x2c, 0x40} + kEnd,
     "_touchpadAimingSensitivity is of primitive type 6, not Single (11)"},
    {"truncated", kHeader + kLibrary + kClassStart + kMembers + kDefaultValues,
     "the file ends before the message end record"},
    {"truncated_value", kHeader + kLibrary + kClassStart + kMembers + Bytes{0x00, 0x00, 0x00, 0xf0},
     "the member values runs past the end of the file (byte 190)"},
    // A member reference to object 1 where the class record belongs.
    {"member_reference", kHeader + kLibrary + Bytes{0x09, 0x01, 0x00, 0x00, 0x00} + kEnd,
     "the record at byte 84 is of type 9, not the class with members and types (type 5)"},
    // Object 1 reusing the class metadata of object 3.
    {"class_with_id",
     kHeader + kLibrary + Bytes{0x01, 0x01, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00} + kDefaultValues + kEnd,
     "the record at byte 84 is of type 1, not the class with members and types (type 5)"},
    {"system_class",
     kHeader + kLibrary + Bytes{0x04, 0x01, 0x00, 0x00, 0x00} + Text("Korvex.PlayerPreferences") + kMembers +
         kDefaultValues + kEnd,
     "the record at byte 84 is of type 4, not the class with members and types (type 5)"},
    {"no_header", kLibrary + kClassStart + kMembers + kDefaultValues + kEnd,
     "the record at byte 0 is of type 12, not the serialization header (type 0)"},
    {"no_library", kHeader + kClassStart + kMembers + kDefaultValues + kEnd,
     "the record at byte 17 is of type 5, not the binary library (type 12)"},
    {"null_for_end", kHeader + kLibrary + kClassStart + kMembers + kDefaultValues + Bytes{0x0a},
     "the record at byte 198 is of type 10, not the message end (type 11)"},
    {"after_end", kDefaultFile + kEnd, "1 bytes follow the message end"},
    {"version_2",
     Bytes{0x00, 0x01, 0x00, 0x00, 0x00, 0xff, 0xff, 0xff, 0xff, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
           0x00} +
         kLibrary + kClassStart + kMembers + kDefaultValues + kEnd,
     "the serialization header is not of version 1.0 with header id -1"},
    {"not_the_root",
     kHeader + kLibrary + Bytes{0x05, 0x03, 0x00, 0x00, 0x00} + Text("Korvex.PlayerPreferences") + kMembers +
         kDefaultValues + kEnd,
     "the class record is object 3, not the root object 1"},
    {"names_swapped",
     kHeader + kLibrary + kClassStart + Bytes{0x03, 0x00, 0x00, 0x00} + Text("_isAutoShoot") +
         Text("_touchpadAimingSensitivity") + Text("_touchpadSensitivity") +
         Bytes{0x00, 0x00, 0x00, 0x01, 0x0b, 0x0b, 0x02, 0x00, 0x00, 0x00} + kDefaultValues + kEnd,
     "member 2 is not _touchpadSensitivity"},
    // A string member where the flag belongs.
    {"string_member",
     kHeader + kLibrary + kClassStart + Bytes{0x03, 0x00, 0x00, 0x00} + kNames +
         Bytes{0x01, 0x00, 0x00, 0x0b, 0x0b, 0x02, 0x00, 0x00, 0x00} + kDefaultValues + kEnd,
     "_isAutoShoot is not of a primitive type"},
    {"other_library",
     kHeader + kLibrary + kClassStart + Bytes{0x03, 0x00, 0x00, 0x00} + kNames +
         Bytes{0x00, 0x00, 0x00, 0x01, 0x0b, 0x0b, 0x03, 0x00, 0x00, 0x00} + kDefaultValues + kEnd,
     "the class record's library id 3 is not the library's 2"},
    {"flag_2",
     kHeader + kLibrary + kClassStart + kMembers +
         Bytes{0x02, 0x00, 0x00, 0xf0, 0x41, 0x00, 0x00, 0x60, 0x41} + kEnd,
     "_isAutoShoot is 2, not 0 or 1"},
    {"nan",
     kHeader + kLibrary + kClassStart + kMembers +
         Bytes{0x00, 0x00, 0x00, 0xc0, 0x7f, 0x00, 0x00, 0x60, 0x41} + kEnd,
     "a touchpad sensitivity is not a finite number"},
    // Counts and lengths far beyond the file must be refused before anything is read for them.
    {"huge_member_count",
     kHeader + kLibrary + kClassStart + Bytes{0xff, 0xff, 0xff, 0x7f} + kNames +
         Bytes{0x00, 0x00, 0x00, 0x01, 0x0b, 0x0b, 0x02, 0x00, 0x00, 0x00} + kDefaultValues + kEnd,
     "the class record declares 2147483647 members, not 3"},
    {"huge_name_length",
     kHeader + Bytes{0x0c, 0x02, 0x00, 0x00, 0x00, 0xff, 0xff, 0xff, 0xff, 0x07} + kClassStart + kMembers +
         kDefaultValues + kEnd,
     "the binary library record runs past the end of the file (byte 27)"},
    {"empty", Bytes{}, "the file ends before the serialization header record"},
};

}  // namespace Korvex::test
