#pragma once

// CPU time the calling thread has used, in seconds: what one thread's work costs, whatever else the machine runs.
double ThreadCpuSeconds();
