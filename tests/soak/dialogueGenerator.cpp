#include "dialogueGenerator.h"

#include <random>

#include "midpointToken.h"
#include "randomToken.h"

namespace {

using Random = std::mt19937_64;

int below(Random& random, int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); }
bool chance(Random& random, int percent) { return below(random, 100) < percent; }

uint64_t mixed(uint64_t x)
{
    x += 0x9E3779B97F4A7C15u;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9u;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBu;
    return x ^ (x >> 31);
}

// Blanks as the reader sees them: every code up to 32 but the end mark 26.
char blank(Random& random)
{
    static const char common[] = {' ', ' ', ' ', '\t', '\t', '\n', '\r', '\v', '\f', '\0'};
    if (chance(random, 80))
        return common[below(random, sizeof common)];
    char c = static_cast<char>(below(random, 33));
    return c == 26 ? ' ' : c;
}

std::string lineEnd(Random& random)
{
    int pick = below(random, 100);
    return pick < 55 ? "\n" : pick < 85 ? "\r\n" : pick < 95 ? "\r" : " ";
}

std::string ahead(Random& random)
{
    std::string text;
    if (chance(random, 15))
        for (int lines = 1 + below(random, 3); lines > 0; --lines)
            text += chance(random, 50) ? "\n" : "\r\n";
    if (chance(random, 25))
        for (int count = 1 + below(random, 4); count > 0; --count)
            text += blank(random);
    if (chance(random, 2))
        text += std::string(static_cast<size_t>(100 + below(random, 200)), ' ');
    return text;
}

// What stands behind the answer on its line, for the line's reading to skip;
// the text behind a blank that is no line end.
std::string behind(Random& random)
{
    int pick = below(random, 100);
    if (pick < 70)
        return "";
    char separator = chance(random, 70) ? ' ' : blank(random);
    std::string text(1, separator == '\n' ? '\t' : separator);
    if (pick < 87)
        return text + randomToken(random);
    if (pick < 96)
        return text + std::string(static_cast<size_t>(130 + below(random, 200)), 'x');
    for (int count = below(random, 40); count > 0; --count)
        text += static_cast<char>(below(random, 256));
    return text;
}

void disturb(Random& random, std::string& input)
{
    if (chance(random, 8))
        input.resize(static_cast<size_t>(below(random, static_cast<int>(input.size()) + 1)));
    if (chance(random, 6))
        input.insert(static_cast<size_t>(below(random, static_cast<int>(input.size()) + 1)), 1, '\x1a');
    if (chance(random, 2))
        for (int count = 1 + below(random, 8); count > 0; --count)
            input.insert(static_cast<size_t>(below(random, static_cast<int>(input.size()) + 1)), 1,
                         static_cast<char>(below(random, 256)));
}

int clamped(int k, int lowest, int highest) { return k < lowest ? lowest : k > highest ? highest : k; }

// S and T near midpoints between doubles; R and N powers of two that bring
// both products into the fixed form's 18 significant digits (2^60 to 2^115),
// so that every bit of the stored S and T shows in the output.
void midpointAnswers(Random& random, std::string answers[4])
{
    int binadeS = -5 + below(random, 120), binadeT = -5 + below(random, 120);
    int n = clamped(60 + below(random, 55) - binadeT, -27, 63);
    int r = clamped(60 + below(random, 55) - binadeS - n, -27, 63);
    answers[0] = midpointToken(random, binadeS, binadeS);
    answers[1] = powerOfTwoToken(r);
    answers[2] = powerOfTwoToken(n);
    answers[3] = midpointToken(random, binadeT, binadeT);
}

}  // namespace

std::string randomDialogue(uint64_t seed, uint64_t index)
{
    Random random(mixed(seed ^ mixed(index)));
    std::string tokens[4];
    if (chance(random, 15))
        midpointAnswers(random, tokens);
    else
        for (std::string& token : tokens)
            token = randomToken(random);
    std::string input;
    int answers = chance(random, 5) ? below(random, 4) : 4;
    for (int i = 0; i < answers; ++i)
        input += ahead(random) + tokens[i] + behind(random) + lineEnd(random);
    if (answers == 4 && chance(random, 90))
        input += chance(random, 20) ? randomToken(random) + "\n" : lineEnd(random);
    disturb(random, input);
    return input;
}
