trait_mutation_threshold 0.5
[2J]0;ownedÿÃ(Â› x
