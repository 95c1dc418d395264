// The headless backend: no window, virtual time, and the runner that feeds a script's events to the PC.
#pragma once

#include "pc/backend.h"
#include "record/script.h"

#include <string>
#include <vector>

// The backend itself; with no script it simply runs on virtual time (tests and tools use it so).
const host_backend *headless_backend();

// How much virtual time one poll of the PC lets pass: the program's busy waits poll again and
// again, so a wait for the next tick (54.9 ms) ends after about 55 polls.
const int64_t headless_poll_ns = 1000000;
// The calendar time at the start of a run (15 June 1996, noon UTC); it advances with virtual time.
const int64_t headless_start_time = 834840000;

// Reads and parses the script at `path` into `parsed` and runs its events; false with a message naming
// the line when it is malformed. File names in shot and state events are taken from the script's own
// folder. A recording's answers stay in `parsed`, for the caller to replay.
bool headless_load_script(const std::string &path, script &parsed, std::string &why);
// The events to run, for tests that build them in memory; `folder` is where shots and states go.
void headless_set_events(std::vector<script_event> events, const std::string &folder);
// The run stops with status 3 after this many ticks (default 200,000).
void headless_set_max_ticks(uint32_t ticks);
