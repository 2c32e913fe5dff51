#pragma once

#include "StoryWalk.h"

#include <cstdio>
#include <string>
#include <vector>

// Walks each walkthrough file fast and silently, each in a process of its own, then lists the
// steps and choices of the story that can be reached from its start and that none of them
// visits, with the totals, on `output`. A walk that fails is said with the end of its transcript.
// Returns 0, or 1 when a walk failed or there is no story.
int RunCoverage(const StoryWalk::Options& options, const std::vector<std::string>& walks, FILE* output);
