// Allocations: how many times the test program has allocated so far (every
// test executable counts through its replaceable operator new), so a test
// can check that a steady frame allocates nothing.
#pragma once

namespace testsupport {

long allocations();

}  // namespace testsupport
