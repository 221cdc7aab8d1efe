# Random play, as a replay script: turns, fast turns, fire, the texture switch and Space to get
# past every picture, each held or pressed for a random 1 to 40 iterations. The soak mixes it into
# its rounds (RandomPlay, below); on its own it makes a whole script that starts from the title:
#   awk -v seed=SEED -v iterations=N -f random_play.awk
# N counts the iterations asked for in the script's ticks; those read while a picture waits are
# skipped, so fewer run. The same seed gives the same script.

# Prints lines for at least `iterations` iterations of play and returns how many its ticks ask for.
# The keys it holds stay held (randomHeld, randomDown) until LetGoOfRandomKeys.
function RandomPlay(iterations,    played, r, k, t) {
    if (randomKeys == 0) randomKeys = split("left right lshift space", randomHeld, " ")
    for (played = 0; played < iterations; ) {
        r = rand()
        if (r < 0.55) {
            k = randomHeld[int(rand() * randomKeys) + 1]
            print (randomDown[k] ? "up " : "down ") k
            randomDown[k] = !randomDown[k]
        }
        else if (r < 0.75) print "press space"
        else if (r < 0.78) print "press m"
        else if (r < 0.80) print "repeat space"
        t = int(rand() * 40) + 1
        print "tick " t
        played += t
    }
    return played
}

function LetGoOfRandomKeys(    i) {
    for (i = 1; i <= randomKeys; ++i) if (randomDown[randomHeld[i]]) { print "up " randomHeld[i]; randomDown[randomHeld[i]] = 0 }
}

BEGIN {
    if (iterations > 0) {
        srand(seed)
        print "# Random play, seed " seed
        print "press space"
        RandomPlay(iterations)
        print "close"
    }
}
