/*
 * Turns a preferences record into the bytes of the save file and back. Write appends the records
 * in a fixed order with fixed ids. Read checks the size, then Parse walks the same order through a
 * Reader, whose position is the only state, and returns an empty string on success or the reason
 * for the first mismatch. The member tables serve both directions, so changing them changes what
 * is written and what is accepted together, and files with the former layout are then refused.
 */
#include "game/menu/PreferencesFile.h"

#include <array>
#include <bit>
#include <cmath>

namespace Korvex {

namespace {

// Record types, binary types and primitive types of the format.
constexpr uint8_t kSerializationHeader = 0;
constexpr uint8_t kClassWithMembersAndTypes = 5;
constexpr uint8_t kMessageEnd = 11;
constexpr uint8_t kBinaryLibrary = 12;
constexpr uint8_t kPrimitive = 0;
constexpr uint8_t kBoolean = 1;
constexpr uint8_t kSingle = 11;

// Written twice, in the header and in the class record; Parse only asks that the two agree, so a
// file with another root id is also taken.
constexpr int32_t kRootId = 1;
constexpr int32_t kHeaderId = -1;
constexpr int32_t kMajorVersion = 1;
constexpr int32_t kMinorVersion = 0;
constexpr int32_t kLibraryId = 2;

// Entry i of the three tables describes the same member, and the values are written and read in
// this order too.
constexpr std::array<std::string_view, 3> kMemberNames = {"_isAutoShoot", "_touchpadSensitivity",
                                                          "_touchpadAimingSensitivity"};
constexpr std::array<uint8_t, 3> kMemberTypes = {kBoolean, kSingle, kSingle};
constexpr std::array<const char*, 3> kMemberTypeNames = {"Boolean (1)", "Single (11)", "Single (11)"};

void PutInt32(std::vector<uint8_t>& out, int32_t v) {
  // Shifting an unsigned copy puts the low byte first on any host: 200 goes out as c8 00 00 00, -1
  // as ff ff ff ff.
  const auto u = std::bit_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) {
    out.push_back(static_cast<uint8_t>(u >> (8 * i)));
  }
}

// A length in 7-bit groups, low group first, then the UTF-8 bytes.
void PutString(std::vector<uint8_t>& out, std::string_view s) {
  size_t n = s.size();
  // The body runs at least once, so an empty string still gets its length byte 0. The high bit
  // means another group follows: length 200 is 72 + 1 * 128 and goes out as c8 01.
  do {
    auto group = static_cast<uint8_t>(n & 0x7f);
    n >>= 7;
    out.push_back(n ? static_cast<uint8_t>(group | 0x80) : group);
  } while (n);
  out.insert(out.end(), s.begin(), s.end());
}

// Reads forward through the bytes; every read checks the bytes are there.
class Reader {
 public:
  explicit Reader(std::span<const uint8_t> bytes) : _bytes(bytes) {}

  bool Byte(uint8_t& v) {
    if (_at >= _bytes.size()) {
      return false;
    }
    v = _bytes[_at++];
    return true;
  }

  bool Int32(int32_t& v) {
    // _at never passes the size, so the subtraction cannot wrap. A failed read consumes nothing,
    // and the offset in the error then points at the start of the number.
    if (_bytes.size() - _at < 4) {
      return false;
    }
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i) {
      u |= static_cast<uint32_t>(_bytes[_at++]) << (8 * i);
    }
    v = std::bit_cast<int32_t>(u);
    return true;
  }

  bool Single(float& v) {
    int32_t bits = 0;
    if (!Int32(bits)) {
      return false;
    }
    v = std::bit_cast<float>(bits);
    return true;
  }

  // A view into the bytes: nothing is allocated for the declared length, which must fit in
  // what is left of the file (five 7-bit groups at most).
  bool String(std::string_view& v) {
    size_t length = 0;
    for (int group = 0; group < 5; ++group) {
      uint8_t b = 0;
      if (!Byte(b)) {
        return false;
      }
      // Widened before the shift, since the fifth group moves up by 28 bits. The bytes c8 01 give
      // 72, then 72 + (1 << 7) = 200.
      length |= static_cast<size_t>(b & 0x7f) << (7 * group);
      if (!(b & 0x80)) {
        if (length > _bytes.size() - _at) {
          return false;
        }
        // The view borrows the caller's bytes, so it must not outlive the span given to the
        // reader.
        v = std::string_view(reinterpret_cast<const char*>(_bytes.data() + _at), length);
        _at += length;
        return true;
      }
    }
    return false;
  }

  size_t Offset() const { return _at; }
  size_t Left() const { return _bytes.size() - _at; }

 private:
  std::span<const uint8_t> _bytes;
  size_t _at = 0;
};

std::string Past(const Reader& r, const char* what) {
  return std::string(what) + " runs past the end of the file (byte " + std::to_string(r.Offset()) + ")";
}

// "" when the next record is of the type, else what it is.
std::string Record(Reader& r, uint8_t type, const char* name) {
  // Taken before the read moves on, so the message names the position of the type byte itself.
  const size_t at = r.Offset();
  uint8_t found = 0;
  if (!r.Byte(found)) {
    return std::string("the file ends before the ") + name + " record";
  }
  if (found != type) {
    return "the record at byte " + std::to_string(at) + " is of type " + std::to_string(found) +
           ", not the " + name + " (type " + std::to_string(type) + ")";
  }
  return {};
}

// Returns "" on success, else the first thing found wrong. The checks follow the file order,
// because each read starts where the last one stopped.
std::string Parse(Reader& r, PlayerPreferences& out) {
  if (auto e = Record(r, kSerializationHeader, "serialization header"); !e.empty()) {
    return e;
  }
  int32_t rootId = 0;
  int32_t headerId = 0;
  int32_t major = 0;
  int32_t minor = 0;
  // The short circuit keeps the reads in file order and stops at the first one that fails.
  if (!r.Int32(rootId) || !r.Int32(headerId) || !r.Int32(major) || !r.Int32(minor)) {
    return Past(r, "the serialization header");
  }
  if (headerId != kHeaderId || major != kMajorVersion || minor != kMinorVersion) {
    return "the serialization header is not of version 1.0 with header id -1";
  }

  if (auto e = Record(r, kBinaryLibrary, "binary library"); !e.empty()) {
    return e;
  }
  int32_t libraryId = 0;
  std::string_view libraryName;  // any name: a build of another version wrote the same record
  if (!r.Int32(libraryId) || !r.String(libraryName)) {
    return Past(r, "the binary library record");
  }

  if (auto e = Record(r, kClassWithMembersAndTypes, "class with members and types"); !e.empty()) {
    return e;
  }
  int32_t objectId = 0;
  std::string_view className;
  int32_t memberCount = 0;
  if (!r.Int32(objectId) || !r.String(className) || !r.Int32(memberCount)) {
    return Past(r, "the class record");
  }
  if (objectId != rootId) {
    return "the class record is object " + std::to_string(objectId) + ", not the root object " +
           std::to_string(rootId);
  }
  if (className != PreferencesFile::kClassName) {
    return "the class record names another class than Korvex.PlayerPreferences";
  }
  // The count is compared, never looped over.
  if (memberCount != static_cast<int32_t>(kMemberNames.size())) {
    return "the class record declares " + std::to_string(memberCount) + " members, not 3";
  }
  // The class record holds all names, then all binary types, then all primitive types, so these
  // three loops cannot be merged into one.
  for (size_t i = 0; i < kMemberNames.size(); ++i) {
    std::string_view name;
    if (!r.String(name)) {
      return Past(r, "the member names");
    }
    if (name != kMemberNames[i]) {
      return "member " + std::to_string(i + 1) + " is not " + std::string(kMemberNames[i]);
    }
  }
  for (size_t i = 0; i < kMemberNames.size(); ++i) {
    uint8_t binaryType = 0;
    if (!r.Byte(binaryType)) {
      return Past(r, "the member types");
    }
    if (binaryType != kPrimitive) {
      return std::string(kMemberNames[i]) + " is not of a primitive type";
    }
  }
  for (size_t i = 0; i < kMemberNames.size(); ++i) {
    uint8_t primitive = 0;
    if (!r.Byte(primitive)) {
      return Past(r, "the member types");
    }
    if (primitive != kMemberTypes[i]) {
      return std::string(kMemberNames[i]) + " is of primitive type " + std::to_string(primitive) + ", not " +
             kMemberTypeNames[i];
    }
  }
  int32_t classLibraryId = 0;
  if (!r.Int32(classLibraryId)) {
    return Past(r, "the class record");
  }
  // Ties the class to the library record read earlier; any id will do as long as both places hold
  // the same one.
  if (classLibraryId != libraryId) {
    return "the class record's library id " + std::to_string(classLibraryId) + " is not the library's " +
           std::to_string(libraryId);
  }

  // The values follow with no type byte of their own: one byte for the switch and four for each
  // float, 9 in all.
  uint8_t autoShoot = 0;
  float sensitivity = 0.0f;
  float aimingSensitivity = 0.0f;
  if (!r.Byte(autoShoot) || !r.Single(sensitivity) || !r.Single(aimingSensitivity)) {
    return Past(r, "the member values");
  }
  if (autoShoot > 1) {
    return "_isAutoShoot is " + std::to_string(autoShoot) + ", not 0 or 1";
  }
  // A damaged value must not reach the camera: it would turn to nowhere.
  if (!std::isfinite(sensitivity) || !std::isfinite(aimingSensitivity)) {
    return "a touchpad sensitivity is not a finite number";
  }

  if (auto e = Record(r, kMessageEnd, "message end"); !e.empty()) {
    return e;
  }
  if (r.Left() != 0) {
    return std::to_string(r.Left()) + " bytes follow the message end";
  }
  // The record is filled only after the last check, so a refused file leaves out untouched, never
  // half set.
  out.SetIsAutoShoot(autoShoot == 1);
  out.SetTouchpadSensitivity(sensitivity);
  out.SetTouchpadAimingSensitivity(aimingSensitivity);
  return {};
}

}  // namespace

std::vector<uint8_t> PreferencesFile::Write(const PlayerPreferences& record) {
  std::vector<uint8_t> out;
  // A starting capacity, not a limit: the vector grows when the names need more.
  out.reserve(192);
  out.push_back(kSerializationHeader);
  PutInt32(out, kRootId);
  PutInt32(out, kHeaderId);
  PutInt32(out, kMajorVersion);
  PutInt32(out, kMinorVersion);

  out.push_back(kBinaryLibrary);
  PutInt32(out, kLibraryId);
  PutString(out, kLibraryName);

  out.push_back(kClassWithMembersAndTypes);
  // Must repeat the header's root id, or Parse refuses the file.
  PutInt32(out, kRootId);
  PutString(out, kClassName);
  PutInt32(out, static_cast<int32_t>(kMemberNames.size()));
  for (std::string_view name : kMemberNames) {
    PutString(out, name);
  }
  for (size_t i = 0; i < kMemberNames.size(); ++i) {
    out.push_back(kPrimitive);
  }
  out.insert(out.end(), kMemberTypes.begin(), kMemberTypes.end());
  PutInt32(out, kLibraryId);

  out.push_back(record.IsAutoShoot() ? 1 : 0);
  // The float's bit pattern is stored, so a value comes back exactly as it was, with no rounding
  // through text.
  PutInt32(out, std::bit_cast<int32_t>(record.TouchpadSensitivity()));
  PutInt32(out, std::bit_cast<int32_t>(record.TouchpadAimingSensitivity()));

  out.push_back(kMessageEnd);
  return out;
}

// Never throws for bad content: the reason goes into error, and valid is true exactly when error
// is empty. On failure the record holds its defaults.
PreferencesFile::ReadResult PreferencesFile::Read(std::span<const uint8_t> bytes) {
  ReadResult result;
  // Exactly kMaxBytes still passes; one byte more is refused before anything is parsed.
  if (bytes.size() > kMaxBytes) {
    result.error = "larger than " + std::to_string(kMaxBytes) + " bytes";
    return result;
  }
  Reader r(bytes);
  result.error = Parse(r, result.record);
  result.valid = result.error.empty();
  return result;
}

}  // namespace Korvex
