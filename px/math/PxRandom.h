// The engine's seeded pseudo-random generator: a Lehmer generator (multiplier 48271, modulus
// 2^31 - 1) whose state is stepped exactly in doubles, so a seed replays the same numbers on every
// machine. PxG::random is the shared instance; any code may make its own.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "px/util/PxColor.h"
#include "runtime/ClassInfo.h"
#include "runtime/Containers.h"

namespace px {

class PxRandom : public rt::Object {
    RT_CLASS(PxRandom)
public:
    static constexpr double MULTIPLIER = 48271.0;
    static constexpr int32_t MODULUS = 2147483647;
    // Redraws allowed for values that keep hitting the excluded list before giving up.
    static constexpr int32_t MAX_EXCLUDED_REDRAWS = 1 << 20;

    int32_t initialSeed = 1;
    bool _hasFloatNormalSpare = false;
    double _floatNormalRand1 = 0;
    double _floatNormalRand2 = 0;
    double _twoPI;
    double _floatNormalRho = 0;
    double internalSeed = 1.0;

    // Scratch weights of the last getObject call (shared by all generators).
    static std::vector<double> _arrayFloatHelper;

    // Without a seed, seeds itself from the standard library's random source.
    explicit PxRandom(std::optional<int32_t> seed = std::nullopt);

    static int32_t rangeBound(int32_t value) { return value < 1 ? 1 : value > 2147483646 ? 2147483646 : value; }
    int32_t set_initialSeed(int32_t value);
    int32_t get_currentSeed() const;
    int32_t set_currentSeed(int32_t value);
    int32_t resetInitialSeed();

    // One step; returns the new state.
    double generate();
    // [lower, upper], both included; (0, MAX_VALUE_INT) without exclusions is the raw state.
    // Excluding every value of the range raises an error instead of drawing forever.
    int32_t int_(int32_t lower = 0, int32_t upper = 2147483647,
                 const std::optional<std::vector<int32_t>>& excludes = std::nullopt);
    // Strictly between lower and upper.
    double float_(double lower = 0, double upper = 1,
                  const std::optional<std::vector<double>>& excludes = std::nullopt);
    bool bool_(double chance = 50);
    int32_t sign(double chance = 50);
    int32_t weightedPick(const std::vector<double>& weights);
    double floatNormal(double mean = 0, double stdDev = 1);
    PxColor color(std::optional<PxColor> min = std::nullopt, std::optional<PxColor> max = std::nullopt,
                  std::optional<int32_t> alpha = std::nullopt, bool greyScale = false);

    // The index getObject picks from `count` objects; -1 for none.
    int32_t getObjectIndex(int32_t count, const std::optional<std::vector<double>>& weights = std::nullopt,
                           int32_t startIndex = 0, std::optional<int32_t> endIndex = std::nullopt);
    // An element of objects (null / default for an empty array).
    template <class T>
    T getObject(const std::vector<T>& objects, const std::optional<std::vector<double>>& weights = std::nullopt,
                int32_t startIndex = 0, std::optional<int32_t> endIndex = std::nullopt) {
        int32_t i = getObjectIndex(int32_t(objects.size()), weights, startIndex, endIndex);
        return i < 0 ? T{} : objects[size_t(i)];
    }
};

}  // namespace px
