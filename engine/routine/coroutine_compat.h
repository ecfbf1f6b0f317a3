#pragma once
// One name for the coroutine library: the web toolchain's libc++ still ships it as
// <experimental/coroutine>, every other toolchain as <coroutine>.
#if __has_include(<coroutine>) && !defined(RACER_EXPERIMENTAL_COROUTINES)
#include <coroutine>
namespace Engine::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace Engine::coro
#else
#include <experimental/coroutine>
namespace Engine::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace Engine::coro
#endif
