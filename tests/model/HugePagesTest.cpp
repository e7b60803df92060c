/*
 * Checks which buffers get huge-page advice under a limited budget, by setting the budget for each
 * case and asking for one fresh buffer after another.
 */
#include "model/HugePages.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

constexpr std::size_t MiB = std::size_t(1) << 20;

class HugePagesBudget : public testing::Test
{
protected:
    void TearDown() override { ResetHugePageBudget(FBudget); }
    // Read when the fixture is built, before the test changes the budget, so TearDown can put it
    // back for later tests.
    const std::size_t FBudget = HugePageBudget();
};

// Each step asks for advice on a fresh buffer of Size MiB.
struct TStep
{
    std::size_t Size;
    bool Advised;
};

struct TBudgetCase
{
    const char *Name;
    std::size_t Budget;
    std::vector<TStep> Steps;
};

TEST_F(HugePagesBudget, AdvisesOnlyWithinTheBudget)
{
#if !defined(__linux__) || !defined(MADV_HUGEPAGE)
    GTEST_SKIP() << "no huge-page advice on this system";
#endif
    // In "beyond", 8 of 12 leaves 4, too little for another 8. In "refused spends it all", 4 would
    // fit into 12, but the refused 16 has used the budget up.
    const TBudgetCase Cases[] = {
        {"within", 12, {{4, true}, {8, true}}},
        {"beyond", 12, {{8, true}, {8, false}}},
        {"refused spends it all", 12, {{16, false}, {4, false}}},
        {"small buffers cost nothing", 4, {{1, false}, {3, false}, {4, true}}},
        {"none", 0, {{4, false}}},
    };
    for (const TBudgetCase &Case : Cases) {
        SCOPED_TRACE(Case.Name);
        ResetHugePageBudget(Case.Budget * MiB);
        for (const TStep &Step : Case.Steps) {
            const auto Buffer = std::make_unique<char[]>(Step.Size * MiB);
            EXPECT_EQ(AdviseHugePages(Buffer.get(), Step.Size * MiB), Step.Advised) << Step.Size << " MiB";
        }
    }
}

} // namespace
