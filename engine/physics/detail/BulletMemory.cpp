#include "engine/physics/detail/BulletMemory.h"

#include <LinearMath/btAlignedAllocator.h>

#include <cstdlib>
#include <cstring>

namespace kx::detail {

namespace {

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer sees Bullet's memory only if every block really comes and goes.
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif

// Blocks of up to 1 KB in classes of 16 bytes; larger ones go straight to the system.
constexpr size_t kGranule = 16;
constexpr size_t kClasses = 64;
// Marks a block of ours, so that one the system gave Bullet before the switch is handed
// back to the system.
constexpr uint64_t kMagic = 0x6b78427574546c4bull;

struct Header {
  uint64_t magic;
  uint64_t sizeClass;  // kClasses: a large block from the system
};
static_assert(sizeof(Header) == 16, "the header keeps blocks 16-byte aligned");

struct FreeBlock {
  FreeBlock* next;
};

// Physics runs on the main thread only.
FreeBlock* gFree[kClasses] = {};
uint64_t gSystemBlocks = 0;

void* Allocate(size_t size) {
  const size_t cls = size == 0 ? 0 : (size - 1) / kGranule;
  if (cls < kClasses && gFree[cls]) {
    FreeBlock* b = gFree[cls];
    gFree[cls] = b->next;
    return b;
  }
  const size_t bytes = cls < kClasses ? (cls + 1) * kGranule : size;
  auto* h = static_cast<Header*>(std::malloc(sizeof(Header) + bytes));
  if (!h) {
    return nullptr;
  }
  ++gSystemBlocks;
  h->magic = kMagic;
  h->sizeClass = cls < kClasses ? cls : kClasses;
  return h + 1;
}

void Free(void* p) {
  if (!p) {
    return;
  }
  Header* h = static_cast<Header*>(p) - 1;
  if (h->magic != kMagic) {
    std::free(p);
    return;
  }
  if (h->sizeClass >= kClasses) {
    std::free(h);
    return;
  }
  auto* b = static_cast<FreeBlock*>(p);
  b->next = gFree[h->sizeClass];
  gFree[h->sizeClass] = b;
}

}  // namespace

void InstallBulletMemory() {
  static const bool installed = [] {
    if (kPooled) {
      btAlignedAllocSetCustom(&Allocate, &Free);
    }
    return true;
  }();
  (void)installed;
}

uint64_t BulletSystemBlocks() { return gSystemBlocks; }

}  // namespace kx::detail
