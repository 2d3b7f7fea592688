// VLPageTrail: the pages that one list request of a social client has read.
// A peer's list whose next link repeats, or leads back to a page already
// read (the first one included), would be fetched for ever and hold the
// client's queue behind it; so would one whose links never end. A list stops
// at a link to a page it has read and after kMaxPages pages, and answers
// with the entries gathered so far.
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace vl {

class VLPageTrail {
public:
    // Pages of one list at most, the first included (a friend list of a few
    // thousand entries at the network's usual 25 a page fits).
    static constexpr std::size_t kMaxPages = 200;

    enum class Step { Follow, Repeated, TooMany };
    // Whether the page at `nextPath` may be fetched after the one at
    // `readPath` (request paths, their queries included, as the client asks
    // for them; the request's `params` go with both). The page read is recorded.
    Step follow(std::string_view readPath, std::string_view nextPath, const nlohmann::json& params);
    // The pages asked for so far, the first included.
    std::size_t pages() const { return pages_; }

    // Where a page request leads: its path less a leading version segment,
    // and its query's values with the request's parameters over them (the
    // network's parameters win over a link's query).
    static std::string pageOf(std::string_view path, const nlohmann::json& params);

private:
    std::set<std::string> read_;
    std::size_t pages_ = 1;
};

// The debug note of a list that stopped early.
inline std::string pageTrailNote(const char* client, VLPageTrail::Step step, std::size_t pages) {
    return std::string(client) + ": a list stops after " + std::to_string(pages) + " pages: " +
           (step == VLPageTrail::Step::Repeated ? "its next link leads to a page already read"
                                                : "it reached the limit of pages per list");
}

}  // namespace vl
