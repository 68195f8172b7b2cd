// A small battle for the set-up tests: two crossings of the Sarlenne near Valmont.
[
    .NAME                       "The Valmont Crossings"
    .AUTHOR                     "Velmarra tests"
    .SIZE                       2
    .ONLINE                     YES
    .INTRO_TEXT                 "Hold both bridges until the relief column arrives."
    .TIME_START                 "1944/12/16 - 06:30"
    .END_GAME_DATE              "1944/12/18 - 18:00"
    .OBJETIVE_POINTS            150.5
    .OBJETIVE_POINTS_OFFENSIVE  300
    .OBJETIVE_POINTS_DEFENSIVE  -250
    .OFFENSIVE_FACTION          Axis
    .ROADS_FILE                 "Valmont.RDS"
    .ADD_BRIDGE_GUARDIANS       NO
    .PLAYING_AREA
    {
        .POS                    ( 50000 100000 )
        .SIZE                   ( 100000 75000 )
    }
    .BASE_CITIES
    (
        { .NAME "Valmont" .PRODUCTION 12 .COUNTRY USA }
        { .NAME "Eschwald" .PRODUCTION 7 .COUNTRY GER }
    )
    .EXCLUDED_MAPENTS           ( "bridge_sarlenne_north" "DEPOT_3" )
    .MAXGARRISONS_ALLIES        4
    .MAXGARRISONS_AXIS          3
    .TIMEOUTS                   2
    .DEPLOY_ZONES
    {
        .Allies                 ( ( 0 0 ) ( 1000 0 ) ( 1000 1000 ) ( 0 1000 ) )
        .Axis                   ( ( 5000 5000 ) ( 6000 5000 ) ( 5500 6000 ) )
    }
    .DEPLOY_FRONTIER
    (
        ( ( 0 2000 ) ( 3000 2500 ) )
        ( ( 100 100 ) ( 200 200 ) ( 300 100 ) )
    )
    .OBJECTIVE_LINES
    (
        { .POS_START ( 10 20 ) .POS_END ( 30 40 ) .FACTION Allies }
    )
    .AIRFIELD_DATA
    {
        .ALLIES
        {
            .NUM_FIGHTERS 3 .NUM_BOMBERS 2 .NUM_TRANSPORTERS 1 .NUM_PARATROOPERS 4
            .BOMBS_CAPACITY 10 .SUPPLIES_CAPACITY 20
        }
        .AXIS
        {
            .NUM_FIGHTERS 5 .NUM_BOMBERS 1 .NUM_TRANSPORTERS 0 .NUM_PARATROOPERS 0
            .BOMBS_CAPACITY 8 .SUPPLIES_CAPACITY 0
        }
    }
]
