// The statements in order: the prompt, the answer read and stored as a double
// (an overflow there ends the run before the rest of the line is read), the
// rest of the line discarded, then a text that is no number ends the run with
// 106. After N the product S·R·N, after T the product N·T: an infinity times
// zero ends the run in the multiplication, a result beyond the double range at
// its store; both before the label is written.
#include "dialogueModel.h"

#include <cstdio>

#include "answerStream.h"
#include "dialogueArithmetic.h"
#include "referenceFormat.h"
#include "referenceParse.h"

namespace {

constexpr int32_t resultWidth = 5;
constexpr int32_t resultDecimals = 2;
constexpr int32_t notANumberError = 106;
constexpr int32_t overflowError = 205;

class DialogueRun {
public:
    explicit DialogueRun(const std::string& input) : stream_(input) {}

    ExpectedRun work()
    {
        double S = 0, R = 0, N = 0, T = 0;
        if (!answer("S", S) || !answer("R", R) || !answer("N", N))
            return run_;
        const double skFactors[] = {S, R, N};
        if (!result("SK", skFactors, 3) || !answer("T", T))
            return run_;
        const double tkFactors[] = {N, T};
        result("TK", tkFactors, 2);
        return run_;
    }

private:
    AnswerStream stream_;
    ExpectedRun run_{"", 0, ""};

    bool fail(int32_t status, const std::string& site)
    {
        run_.status = status;
        run_.site = site;
        return false;
    }

    bool answer(const char* name, double& target)
    {
        run_.text += name;
        run_.text += '=';
        AnswerToken token = stream_.readToken();
        ExtendedBits value = positiveZeroBits;
        bool number = true;
        if (!token.atEnd) {
            ReferenceResult parsed = referenceParse(token.text.c_str());
            // An overflow in the scaling faults there, before the sign is applied.
            if (parsed.errorPosition == 0 && parsed.overflow)
                return fail(overflowError,
                            std::string(name) + " 205 scaling" + (token.text.find('-') == 0 ? " -" : " +"));
            number = parsed.errorPosition == 0;
            if (number)
                value = parsed.bits;
        }
        StoredDouble stored = storeAsDouble(value);
        if (stored.error != 0)
            return fail(stored.error, std::string(name) + " 205 store");
        target = stored.value;
        stream_.discardLine();
        return number || fail(notANumberError, std::string(name) + " 106");
    }

    bool result(const char* label, const double* factors, int32_t count)
    {
        StoredProduct product = storeProduct(factors, count);
        if (product.error == overflowError)
            return fail(product.error, std::string(label) + " 205 store");
        if (product.error != 0)
            return fail(product.error, std::string(label) + " 207 step " + std::to_string(product.failingStep));
        run_.text += label;
        run_.text += ' ';
        run_.text += referenceFormatFixed(static_cast<long double>(product.value), resultWidth, resultDecimals);
        return true;
    }
};

}  // namespace

ExpectedRun modelDialogue(const std::string& input) { return DialogueRun(input).work(); }

std::string errorLineHead(int32_t status)
{
    char head[32];
    std::snprintf(head, sizeof head, "Runtime error %3d at ", static_cast<int>(status));
    return head;
}
