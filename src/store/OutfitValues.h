#pragma once

// What one character wears, by item number (0 = nothing of that kind). Gender 0 is female, 1 male.
struct OutfitValues {
    int genero = 0;
    int camisaF = 0;
    int calcaF = 0;
    int camisaM = 0;
    int calcaM = 0;
    int cabelo = 0;
    int sapato = 0;
    int mask = 0;
    int escolhaF = 0;
    int escolhaM = 0;
    // The store's hat; the store mannequins alone show it.
    int hat = 0;
    // Match armour: helmet, vest and backpack levels.
    int helmet = 0;
    int colete = 0;
    int mochila = 0;

    bool operator==(const OutfitValues&) const = default;
};
