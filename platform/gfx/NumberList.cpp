// NumberList: storage growth and the whole-list operations.
#include "platform/gfx/NumberList.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace gfx {

NumberList& NumberList::operator=(const NumberList& o) {
    // Refills the storage already here, so it allocates only when o holds more numbers than the
    // capacity.
    if (this != &o) assign(o.begin(), o.end());
    return *this;
}

NumberList::~NumberList() {
    ::operator delete(data_);
}

void NumberList::assign(size_t n, double value) {
    clear();
    std::fill_n(grow(n), n, value);
}

void NumberList::resize(size_t n) {
    if (n > size_) {
        size_t old = size_;
        // grow raises size_ itself: going from 3 to 5 numbers, grow(2) returns slot 3 and two
        // zeros are written.
        std::fill_n(grow(n - old), n - old, 0.0);
    } else {
        size_ = n;
    }
}

void NumberList::swap(NumberList& o) noexcept {
    std::swap(data_, o.data_);
    std::swap(size_, o.size_);
    std::swap(capacity_, o.capacity_);
}

void NumberList::reserveFor(size_t n) {
    // With capacity 4, a need of 5 gives 8 and a need of 20 gives 20. Pointers taken from data()
    // or grow earlier are invalid afterwards.
    size_t capacity = std::max(n, capacity_ * 2);
    auto* fresh = static_cast<double*>(::operator new(capacity * sizeof(double)));
    if (size_) std::memcpy(fresh, data_, size_ * sizeof(double));
    ::operator delete(data_);
    data_ = fresh;
    capacity_ = capacity;
}

bool operator==(const NumberList& a, const NumberList& b) noexcept {
    return a.size_ == b.size_ && std::equal(a.begin(), a.end(), b.begin());
}

}  // namespace gfx
