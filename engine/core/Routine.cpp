#include "engine/core/Routine.h"

#include <array>
#include <new>

#include "engine/core/Time.h"

namespace kx {

namespace {
// Free lists of routine frames by size class (64-byte steps up to 2 KiB). Frames are
// reused, so routines started every frame do not touch the heap once warmed up.
constexpr size_t kStep = 64;
constexpr size_t kClasses = 32;

struct FreeNode {
  FreeNode* next;
};

std::array<FreeNode*, kClasses>& FreeLists() {
  static std::array<FreeNode*, kClasses> lists{};
  return lists;
}

size_t ClassOf(size_t size) { return (size + kStep - 1) / kStep; }
}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
  size_t cls = ClassOf(size);
  if (cls < kClasses) {
    FreeNode*& head = FreeLists()[cls];
    if (head) {
      FreeNode* n = head;
      head = n->next;
      return n;
    }
    return ::operator new(cls* kStep);
  }
  return ::operator new(size);
}

void Routine::promise_type::operator delete(void* p, std::size_t size) {
  size_t cls = ClassOf(size);
  if (cls < kClasses) {
    auto* n = static_cast<FreeNode*>(p);
    n->next = FreeLists()[cls];
    FreeLists()[cls] = n;
    return;
  }
  ::operator delete(p);
}

void Wait::await_suspend(Routine::Handle h) const noexcept {
  auto& p = h.promise();
  p.resumeAt = Time::GameTime() + seconds;
  p.resumeAtUnscaled = 0.0;
  p.resumeFrame = Time::FrameCount() + 1;
}

void WaitRealtime::await_suspend(Routine::Handle h) const noexcept {
  auto& p = h.promise();
  p.resumeAt = 0.0;
  p.resumeAtUnscaled = Time::UnscaledTime() + seconds;
  p.resumeFrame = Time::FrameCount() + 1;
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
  auto& p = h.promise();
  p.resumeAt = 0.0;
  p.resumeAtUnscaled = 0.0;
  p.resumeFrame = Time::FrameCount() + 1;
}

}  // namespace kx
