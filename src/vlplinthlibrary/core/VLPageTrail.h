// VLPageTrail: the next-page links that one list request of a social client
// has followed. A peer's list whose next link repeats (or leads back to a
// page already read) would be fetched for ever and hold the client's queue
// behind it; so would one whose links never end. A list stops at a link it
// has followed before and after kMaxPages pages, and answers with the
// entries gathered so far.
#pragma once

#include <cstddef>
#include <set>
#include <string>

namespace vl {

class VLPageTrail {
public:
    // Pages of one list at most, the first included (a friend list of a few
    // thousand entries at the network's usual 25 a page fits).
    static constexpr std::size_t kMaxPages = 200;

    enum class Step { Follow, Repeated, TooMany };
    // Whether `link` may be fetched as the next page; a followed link is recorded.
    Step follow(const std::string& link) {
        if (followed_.count(link) != 0) return Step::Repeated;
        if (pages() >= kMaxPages) return Step::TooMany;
        followed_.insert(link);
        return Step::Follow;
    }
    // The pages asked for so far, the first included.
    std::size_t pages() const { return followed_.size() + 1; }

private:
    std::set<std::string> followed_;
};

// The debug note of a list that stopped early.
inline std::string pageTrailNote(const char* client, VLPageTrail::Step step, std::size_t pages) {
    return std::string(client) + ": a list stops after " + std::to_string(pages) + " pages: " +
           (step == VLPageTrail::Step::Repeated ? "its next link repeats an earlier one"
                                                : "it reached the limit of pages per list");
}

}  // namespace vl
