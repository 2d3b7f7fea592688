// Tests of the page trail of a paged list: a link to any page already read
// (the first one included) ends the list, new pages go on.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "vlplinthlibrary/core/VLPageTrail.h"

using nlohmann::json;
using Step = vl::VLPageTrail::Step;

TEST(VLPageTrail, ALinkToAPageAlreadyReadEndsTheList) {
    struct Case {
        const char* what;
        json params;
        std::vector<std::string> links;  // after the first request "me/friends"
        std::vector<Step> steps;
    };
    const json fields = {{"fields", "name,installed"}};
    const Case cases[] = {
        {"the last page links back to the first", fields,
         {"me/friends?fields=name%2Cinstalled&after=b&", "me/friends?fields=name%2Cinstalled&"},
         {Step::Follow, Step::Repeated}},
        {"a versioned link back to the first", nullptr, {"v2.5/me/friends?after=b", "v2.5/me/friends"},
         {Step::Follow, Step::Repeated}},
        {"a link back to the middle", nullptr, {"me/friends?after=b&", "me/friends?after=c&", "me/friends?after=b&"},
         {Step::Follow, Step::Follow, Step::Repeated}},
        {"the request's parameters win over the link's query", {{"offset", "0"}}, {"me/friends?offset=2&"},
         {Step::Repeated}},
        {"new pages go on", fields, {"me/friends?after=b&", "me/friends?after=c&"}, {Step::Follow, Step::Follow}},
    };
    for (const Case& c : cases) {
        vl::VLPageTrail trail;
        std::string read = "me/friends";
        std::vector<Step> steps;
        for (const std::string& link : c.links) {
            steps.push_back(trail.follow(read, link, c.params));
            read = link;
        }
        EXPECT_EQ(steps, c.steps) << c.what;
    }
}

TEST(VLPageTrail, AListStopsAtThePageLimit) {
    vl::VLPageTrail trail;
    std::string read = "me/friends";
    for (std::size_t page = 2; page <= vl::VLPageTrail::kMaxPages; ++page) {
        const std::string next = "me/friends?after=" + std::to_string(page);
        ASSERT_EQ(trail.follow(read, next, nullptr), Step::Follow) << page;
        read = next;
    }
    EXPECT_EQ(trail.pages(), vl::VLPageTrail::kMaxPages);
    EXPECT_EQ(trail.follow(read, "me/friends?after=last", nullptr), Step::TooMany);
}
