// A small battle for the timed-event tests: reinforcements arrive at Valmont on both sides.
[
    .NAME                       "Valmont Reinforced"
    .TIME_START                 "1944/12/16 - 06:30"
    .END_GAME_DATE              "1944/12/18 - 18:00"
    .OFFENSIVE_FACTION          Axis
    .REINFORCEMENTS
    (
        {
            .NAME                   "USA_INF_2_BAT"
            .POS                    ( 61000 112000 )
            .REINFORCEMENT_TIME     "1944/12/17 - 09:00"
            .REINFORCEMENT_TEXT     "Infantry arrives at Valmont from Marlinne."
        }
        {
            .NAME                   "GER_TNK_1_BAT"
            .POS                    ( 140000 160000 )
            .REINFORCEMENT_TIME     "1944/12/16 - 12:00"
        }
    )
]
