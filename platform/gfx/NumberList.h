// NumberList: a list of numbers refilled in place every frame (per-quad and per-vertex draw data).
// `grow(n)` hands out room for n more numbers, left unset since the writer fills it right away: an
// inline capacity check and a size bump, where a standard vector's resize would call out of line
// and zero the room first. Storage is kept across clear(), so a steady frame does not allocate.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <utility>

namespace gfx {

class NumberList {
public:
    NumberList() noexcept = default;
    NumberList(std::initializer_list<double> values) { append(values.begin(), values.end()); }
    explicit NumberList(size_t n, double value = 0) { assign(n, value); }
    template <class It>
    NumberList(It first, It last) {
        append(first, last);
    }
    NumberList(const NumberList& o) { append(o.begin(), o.end()); }
    NumberList(NumberList&& o) noexcept { swap(o); }
    NumberList& operator=(const NumberList& o);
    NumberList& operator=(NumberList&& o) noexcept {
        NumberList(std::move(o)).swap(*this);
        return *this;
    }
    ~NumberList();

    double* data() noexcept { return data_; }
    const double* data() const noexcept { return data_; }
    size_t size() const noexcept { return size_; }
    size_t capacity() const noexcept { return capacity_; }
    bool empty() const noexcept { return size_ == 0; }
    double* begin() noexcept { return data_; }
    double* end() noexcept { return data_ + size_; }
    const double* begin() const noexcept { return data_; }
    const double* end() const noexcept { return data_ + size_; }
    double& operator[](size_t i) noexcept { return data_[i]; }
    const double& operator[](size_t i) const noexcept { return data_[i]; }

    // Room for n more numbers at the end, for the caller to write.
    double* grow(size_t n) {
        if (capacity_ - size_ < n) reserveFor(size_ + n);
        double* at = data_ + size_;
        size_ += n;
        return at;
    }
    // grow for a caller that made sure of the room (capacity() - size() >= n) beforehand.
    double* growInRoom(size_t n) noexcept {
        double* at = data_ + size_;
        size_ += n;
        return at;
    }
    void push_back(double v) { *grow(1) = v; }
    template <class It>
    void append(It first, It last) {
        double* at = grow(size_t(std::distance(first, last)));
        for (; first != last; ++first) *at++ = double(*first);
    }
    template <class It>
    void assign(It first, It last) {
        clear();
        append(first, last);
    }
    void assign(size_t n, double value);
    // New numbers are 0.
    void resize(size_t n);
    void reserve(size_t n) {
        if (n > capacity_) reserveFor(n);
    }
    void clear() noexcept { size_ = 0; }
    void swap(NumberList& o) noexcept;

    friend bool operator==(const NumberList& a, const NumberList& b) noexcept;

private:
    // Grows the storage to at least n numbers (doubling), keeping the contents.
    void reserveFor(size_t n);

    double* data_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

}  // namespace gfx
