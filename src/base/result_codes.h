#pragma once

// Every operation that can refuse or fail returns an int result code:
//
//   0 or more  success; a positive value may carry data (a count, an index,
//              a packed pair), as the operation's contract says;
//   below 0    a refusal or failure, each with a named constant of its own
//              beside the operation.
//
// Operations stay silent: the caller decides whether a code becomes a box, a
// status text or nothing, and the texts for codes live in src/app/messages.
