#pragma once
// Whether the OpenGL objects of the calling thread's context are left to die
// with the context rather than deleted one at a time.
//
// A context that is about to be destroyed takes every texture, buffer,
// framebuffer and program with it; deleting them one by one first only costs
// time (on a software driver each large texture is an unmap of its own). The
// owning thread turns this on right before its context goes; the objects then
// forget their names and free their CPU-side memory as usual, without a GL
// call. It is per thread: another thread's context is never affected.

#include <atomic>

namespace wc::gl {

bool GLObjectsDieWithContext();
// The calling thread follows `aFlag` (which must outlive the thread's GL
// work, or be unset with nullptr first); another thread may raise it, and
// every deletion after the raise sees it.
void FollowGLObjectsDieWithContext(const std::atomic<bool>* aFlag);

} // namespace wc::gl
