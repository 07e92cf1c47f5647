// Starting the game afresh without losing what is installed: the player's progress and
// statistics go back to a first start's, the packages stay.
//
// Reset: in the player save the tool stock, the experience points and the free reward's
// time (all of CGameData), and the play time and the rate prompts' count of the statistics;
// in every installed package, the best times and the levels cleared in relaxed play. Kept:
// the installed packages and their pictures, the settings and the two switches, which
// catalogue version was last seen, and the host's own leaderboard.
#pragma once

class CPackageData;

// Resets and writes everything listed above for the packages of the list; false when a file
// could not be written (what was written stays written).
bool ResetProgress(CPackageData& installed);
