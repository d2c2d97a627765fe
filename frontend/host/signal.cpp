// Signal bits of the main task (raised from the mixer's context, waited for by the main
// task) and the break flag that SIGINT sets.
#include <condition_variable>
#include <csignal>
#include <mutex>

#include "frontend/host/host.h"
#include "frontend/host/mixer.h"

namespace {

// Guards sig_pending and sig_allocated, which several threads change.
std::mutex sig_lock;
std::condition_variable sig_raised;
uint32_t sig_pending = 0;
uint32_t sig_allocated = 0;
// Kept outside sig_lock because a signal handler must not lock a mutex; this type may be written
// from one.
volatile std::sig_atomic_t break_flag = 0;
struct sigaction break_previous {};
bool break_installed = false;

void on_break(int) { break_flag = 1; }

}  // namespace

int host_signal_alloc(void)
{
    std::lock_guard<std::mutex> hold(sig_lock);
    // Only bits 16 to 31 are handed out; -1 means that all of them are taken.
    for (int bit = 16; bit < 32; bit++) {
        uint32_t m = 1u << bit;
        if (!(sig_allocated & m)) {
            sig_allocated |= m;
            // A raise left over from before must not wake the bit's new owner.
            sig_pending &= ~m;
            return bit;
        }
    }
    return -1;
}

void host_signal_free(int bit)
{
    if (bit < 0 || bit > 31) return;
    std::lock_guard<std::mutex> hold(sig_lock);
    sig_allocated &= ~(1u << bit);
    sig_pending &= ~(1u << bit);
}

void host_signal(uint32_t mask)
{
    {
        std::lock_guard<std::mutex> hold(sig_lock);
        sig_pending |= mask;
    }
    // Waiters may have different masks, so all are woken and each tests its own.
    sig_raised.notify_all();
}

uint32_t host_signal_take(uint32_t mask)
{
    std::lock_guard<std::mutex> hold(sig_lock);
    uint32_t got = sig_pending & mask;
    sig_pending &= ~got;
    return got;
}

uint32_t host_signal_wait_real(uint32_t mask)
{
    std::unique_lock<std::mutex> hold(sig_lock);
    // The condition is tested before sleeping, so a bit raised earlier returns at once. The mask
    // needs at least one bit set, or the wait cannot end.
    sig_raised.wait(hold, [mask] { return (sig_pending & mask) != 0; });
    uint32_t got = sig_pending & mask;
    sig_pending &= ~got;
    return got;
}

void host_signal_reset(void)
{
    std::lock_guard<std::mutex> hold(sig_lock);
    sig_pending = 0;
    sig_allocated = 0;
    break_flag = 0;
}

void host_break_install(void)
{
    // A second install would save on_break itself as the previous handler, and host_break_remove
    // could not restore the real one.
    if (break_installed) return;
    struct sigaction sa {};
    sa.sa_handler = on_break;
    sa.sa_flags = SA_RESTART;  // other threads' system calls carry on
    sigemptyset(&sa.sa_mask);
    break_installed = sigaction(SIGINT, &sa, &break_previous) == 0;
}

void host_break_remove(void)
{
    if (!break_installed) return;
    sigaction(SIGINT, &break_previous, nullptr);
    break_installed = false;
}

int host_break_take(void)
{
    if (!break_flag) return 0;
    // Several breaks before one take count as a single break.
    break_flag = 0;
    return 1;
}
